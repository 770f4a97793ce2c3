#pragma once
// One running program per program file: a second start of the same file
// calls the running one to the front instead of opening a second window
// (a second window could not take the hot key, and both would save every
// copy). Copies of the program in other folders run side by side.
#include <windows.h>

#include "platform/text.h"

// The name of the claim on the program file at `path`: the same for every
// way of writing one file's full path in another letter case (as Windows
// takes C:\A and c:\a for one file), and another for each folder, also for
// folders whose names differ only in characters the ANSI code page lacks. A
// hash, since a mutex name holds no backslash and is at most MAX_PATH long.
Text ClaimName(const wchar_t* path);

// Claims the program file at `path` for this process while it runs; false
// when another process holds it. The claim ends with the process however it
// ends, so a program that was killed never blocks the next start.
bool ClaimProgramFile(const wchar_t* path);

// Asks the program running from `path` to come to the front, through its
// window of class `windowClass` that has no owner, waiting a few seconds for
// that window where the program is still starting; false when none came
// (the program holding the claim is ending).
bool CallRunningProgramForward(const char* windowClass, const wchar_t* path);

// What that window is sent: bring yourself, or the window that keeps you
// disabled, to the front.
UINT ComeForwardMessage();
