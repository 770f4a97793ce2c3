#include "platform/hot_key.h"

#include <commctrl.h>

namespace {

// The box speaks HOTKEYF_* flags, RegisterHotKey MOD_* flags.
struct FlagPair {
    BYTE box;
    UINT mod;
};
constexpr FlagPair kFlags[] = {
    {HOTKEYF_CONTROL, MOD_CONTROL},
    {HOTKEYF_SHIFT, MOD_SHIFT},
    {HOTKEYF_ALT, MOD_ALT},
};

// Keys whose names the box reads from the extended half of the keyboard
// ("Delete" rather than "Num Del").
bool IsExtendedKey(UINT key)
{
    switch (key) {
    case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_DIVIDE:
        return true;
    default:
        return false;
    }
}

}  // namespace

HotKeyRegistration RegisterWindowHotKey(HWND window, int id, const HotKey& hotKey)
{
    UnregisterHotKey(window, id);
    if (hotKey.None()) return HotKeyRegistration::None;
    // MOD_NOREPEAT: a key held down saves once, not at the keyboard's repeat rate.
    if (RegisterHotKey(window, id, hotKey.modifiers | MOD_NOREPEAT, hotKey.key)) return HotKeyRegistration::Registered;
    return GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED ? HotKeyRegistration::Taken : HotKeyRegistration::Refused;
}

void RequireCtrlOrAlt(HWND hotKeyBox)
{
    SendMessageA(hotKeyBox, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S, MAKELPARAM(HOTKEYF_CONTROL | HOTKEYF_ALT, 0));
}

HotKey HotKeyInBox(HWND hotKeyBox)
{
    const LRESULT value = SendMessageA(hotKeyBox, HKM_GETHOTKEY, 0, 0);
    HotKey hotKey;
    hotKey.key = LOBYTE(LOWORD(value));
    if (hotKey.None()) return HotKey();
    for (const FlagPair& f : kFlags)
        if (HIBYTE(LOWORD(value)) & f.box) hotKey.modifiers |= f.mod;
    return hotKey;
}

void ShowHotKeyInBox(HWND hotKeyBox, const HotKey& hotKey)
{
    BYTE flags = IsExtendedKey(hotKey.key) ? HOTKEYF_EXT : 0;
    for (const FlagPair& f : kFlags)
        if (hotKey.modifiers & f.mod) flags |= f.box;
    SendMessageA(hotKeyBox, HKM_SETHOTKEY, hotKey.None() ? 0 : MAKEWORD(hotKey.key, flags), 0);
}
