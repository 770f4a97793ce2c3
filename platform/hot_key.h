#pragma once
// System-wide hot keys, and the common controls' hot-key box that shows one.
#include <windows.h>

// A key with its modifiers as RegisterHotKey takes them (MOD_CONTROL,
// MOD_SHIFT, MOD_ALT). No key means no hot key.
struct HotKey {
    UINT modifiers = 0;
    UINT key = 0;  // a virtual-key code
    bool operator==(const HotKey&) const = default;
    bool None() const { return key == 0; }
};

enum class HotKeyRegistration {
    None,        // no hot key was asked for
    Registered,  // WM_HOTKEY reaches the window
    Taken,       // another program holds the combination
    Refused,     // the system refused it for another reason
};

// Registers `hotKey` as the window's hot key `id` (pressed and held, it
// fires once). Any earlier hot key of that id is given up first.
HotKeyRegistration RegisterWindowHotKey(HWND window, int id, const HotKey& hotKey);

// The hot-key box ("msctls_hotkey32"): a combination needs Ctrl or Alt, so
// that no plain key or Shift+key, which the user types everywhere, can be
// taken from other programs; such a combination gets Ctrl+Alt added.
void RequireCtrlOrAlt(HWND hotKeyBox);
HotKey HotKeyInBox(HWND hotKeyBox);
void ShowHotKeyInBox(HWND hotKeyBox, const HotKey& hotKey);
