#pragma once
// shell32.dll, loaded by name on first use instead of imported.
//
// Loaded after start-up has restricted where DLLs come from (dll_search.h),
// shell32 and the many DLLs it brings in are looked up in the system folder
// only, also on Windows that ignore the program file's load configuration
// (before Windows 10 1607), where an import would be looked for beside the exe.

// The shell32 function `name`, or null when shell32 or the function is missing.
void* ShellProcedure(const char* name);

template <typename Function>
Function ShellFunction(const char* name)
{
    return reinterpret_cast<Function>(ShellProcedure(name));
}
