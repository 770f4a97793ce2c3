#pragma once
// The program file a window's process was started from.
#include <windows.h>

#include <string>

// The full path of the program file the process of `window` runs, as the
// system names it; empty where the window or its process has gone, or the
// process runs with rights the caller lacks.
std::wstring WindowProgramPath(HWND window);
