#pragma once
// Exit routines: what runs once at a normal end of the program, and is left
// out when it ends on a fatal error.

using ExitRoutine = void (*)();

// Each routine runs once, in the order registered, at a normal end.
void RegisterExitRoutine(ExitRoutine routine);
void RunExitRoutines();
void DiscardExitRoutines();
