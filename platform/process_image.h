#pragma once
// The program file a running process was started from.
#include <windows.h>

#include <string>

// The full path of the program file process `pid` runs, as the system names
// it; empty where the process cannot be opened (it has ended, or it runs
// with rights the caller lacks) or named.
std::wstring ProcessImagePath(DWORD pid);
