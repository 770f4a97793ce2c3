#pragma once
// What the user is told when a setting could not be kept: Set.dat or the
// start-up entry in the registry could not be written. The setting chosen
// stays in force for this run all the same.
#include <windows.h>

#include "platform/text.h"

// Set.dat at `file` could not be written, for the system's `error`.
void TellSettingNotKept(HWND anchor, const Text& file, DWORD error);

// The start-up entry `value` could not be written or removed.
void TellSignInStartNotChanged(HWND anchor, const Text& value, bool starting, DWORD error);
