#pragma once
// DLLs that the program loads when a feature first needs them, and their
// functions looked up at run time.
#include <windows.h>

// `name` loaded from the system folder only: a DLL of that name beside the
// program (a downloads folder may hold anything) is never taken instead.
// Null when it cannot be loaded.
HMODULE LoadSystemLibrary(const char* name);

// The shell (shell32.dll), loaded on first use and kept to the end: a program
// whose save folder is set needs nothing of it at start-up.
HMODULE ShellModule();

// A function of `module` typed as its declaration, so that the compiler checks
// the calls: FunctionOf<decltype(&SHGetMalloc)>(ShellModule(), "SHGetMalloc").
// Null when the module or the function is missing.
template <typename Function>
Function FunctionOf(HMODULE module, const char* name)
{
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}
