// Where the DLLs that the program loads by name may come from.
#include "platform/dll_search.h"

#include <windows.h>

void LoadDllsFromSystemFolderOnly()
{
    // Looked up at run time: Windows 7 has it only with update KB2533623.
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    const HMODULE kernel32 = GetModuleHandleA("KERNEL32.DLL");
    const auto setDirectories = kernel32 ? reinterpret_cast<SetDefaultDllDirectoriesFn>(reinterpret_cast<void*>(
                                               GetProcAddress(kernel32, "SetDefaultDllDirectories")))
                                         : nullptr;
    if (setDirectories) setDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}
