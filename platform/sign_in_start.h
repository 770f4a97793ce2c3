#pragma once
// Starting a program when the user signs in: a value of the current user's
// Run key holding the command, and the switch Windows' own list of start-up
// apps (Task Manager, Settings) keeps for it under StartupApproved\Run.
#include <windows.h>

#include <string>

// Whether the value `name` exists, holds exactly `command` (letter case and
// short names of its path aside, as Windows compares paths) and is not
// switched off in Windows' list.
bool StartsAtSignIn(const wchar_t* name, const std::wstring& command);

// Writes the value and switches it on in Windows' list where that had it
// off; 0, or the system's error of what failed.
LSTATUS StartAtSignIn(const wchar_t* name, const std::wstring& command);

// Removes the value and its switch; 0 also where there was none.
LSTATUS StopStartingAtSignIn(const wchar_t* name);
