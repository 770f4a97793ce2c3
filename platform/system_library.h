#pragma once
// Where the DLLs that the program loads come from: DLLs loaded when a feature
// first needs them, and their functions looked up at run time.
#include <windows.h>

// Makes every later load of a DLL by name search the system folder alone, not
// the program's folder (a downloads folder may hold a DLL someone left there).
// Called first thing: the folder dialog and OLE load many DLLs by name. Does
// nothing on a Windows 7 without the update that brought the function.
void LoadDllsFromSystemFolderOnly();

// `name` loaded from the system folder only: a DLL of that name beside the
// program (a downloads folder may hold anything) is never taken instead.
// Null when it cannot be loaded.
HMODULE LoadSystemLibrary(const char* name);

// The shell (shell32.dll), loaded on first use and kept to the end: a program
// whose save folder is set needs nothing of it at start-up.
HMODULE ShellModule();

// COM (ole32.dll), loaded on first use and kept to the end: only the
// lookup of Explorer's windows and the showing of a file need it.
HMODULE ComModule();

// The registry's functions (advapi32.dll), loaded on first use and kept to
// the end: only the start-up entry needs them, once the popup opens.
HMODULE RegistryModule();

// A function of `module` typed as its declaration, so that the compiler checks
// the calls: FunctionOf<decltype(&SHGetMalloc)>(ShellModule(), "SHGetMalloc").
// Null when the module or the function is missing.
template <typename Function>
Function FunctionOf(HMODULE module, const char* name)
{
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}
