#pragma once
#include <windows.h>

// Adds the window to the clipboard's listeners (it then gets
// WM_CLIPBOARDUPDATE after every change), or takes it off again. True when
// the system did it.
bool ListenToClipboard(HWND window, bool listen);
