#pragma once
// What the user is told when a setting could not be kept or put in force:
// Set.dat or the start-up entry in the registry could not be written (the
// setting chosen holds for this run all the same), or 复制即保存 could not
// listen to the clipboard.
#include <windows.h>

#include "platform/text.h"

// Set.dat at `file` could not be written, for the system's `error`.
void TellSettingNotKept(HWND anchor, const Text& file, DWORD error);

// 复制即保存 could not be switched on: the system would not let the window
// hear clipboard changes.
void TellListeningFailed(HWND anchor, DWORD error);

// The start-up entry `value` could not be written or removed.
void TellSignInStartNotChanged(HWND anchor, const Text& value, bool starting, DWORD error);
