#include "config/active_hot_key.h"

namespace {
constexpr int kHotKeyId = 1;  // the program has one
HWND g_window = nullptr;
ActiveHotKey g_active;
}  // namespace

const ActiveHotKey& HotKeyInForce() { return g_active; }

HotKeyRegistration PutHotKeyInForce(const HotKey& hotKey, HWND window)
{
    if (window) g_window = window;
    g_active = {hotKey, RegisterWindowHotKey(g_window, kHotKeyId, hotKey)};
    return g_active.registration;
}
