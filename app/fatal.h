#pragma once

// A fatal error shows an error box without owner, discards the exit routines
// without running them and ends the process with exit code -1.
[[noreturn]] void FatalError(const char* message);

// A failed allocation is such an error: the program's operator new (in
// app/fatal.cpp, with the product and fatal_probe) shows the out-of-memory box.
