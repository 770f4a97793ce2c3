#pragma once
// The hot key in force for this run: registered on the main window when it
// opens and replaced when the settings are saved.
#include <windows.h>

#include "platform/hot_key.h"

struct ActiveHotKey {
    HotKey hotKey;
    HotKeyRegistration registration = HotKeyRegistration::None;
};

const ActiveHotKey& HotKeyInForce();

// Gives up the hot key in force and registers `hotKey` on `window`, which
// gets WM_HOTKEY from then on; a null window keeps the one of the last call.
// A combination another program holds leaves the program without one.
HotKeyRegistration PutHotKeyInForce(const HotKey& hotKey, HWND window = nullptr);
