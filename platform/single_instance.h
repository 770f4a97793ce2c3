#pragma once
// One running program per program file: a second start of the same file
// calls the running one to the front instead of opening a second window
// (a second window could not take the hot key, and both would save every
// copy). Copies of the program in other folders run side by side.
#include <windows.h>

#include "platform/text.h"

// Claims the program file at `path` for this process while it runs; false
// when another process holds it. The claim ends with the process however it
// ends, so a program that was killed never blocks the next start.
bool ClaimProgramFile(const Text& path);

// Asks the program running from `path` to come to the front, through its
// window of class `windowClass` that has no owner, waiting a few seconds for
// that window where the program is still starting; false when none came
// (the program holding the claim is ending).
bool CallRunningProgramForward(const char* windowClass, const Text& path);

// What that window is sent: bring yourself, or the window that keeps you
// disabled, to the front.
UINT ComeForwardMessage();
