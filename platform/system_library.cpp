#include "platform/system_library.h"

#include "platform/text.h"

void LoadDllsFromSystemFolderOnly()
{
    // Looked up at run time: Windows 7 has it only with update KB2533623.
    const auto setDirectories =
        FunctionOf<decltype(&SetDefaultDllDirectories)>(GetModuleHandleA("KERNEL32.DLL"), "SetDefaultDllDirectories");
    if (setDirectories) setDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

HMODULE LoadSystemLibrary(const char* name)
{
    if (const HMODULE module = LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return module;
    // Windows 7 without its 2011 loader update knows no search flags; the
    // full path then keeps the search to the system folder as well.
    char folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    return LoadLibraryA((Text(folder, length) + "\\" + name).c_str());
}

namespace {
// Not a function-local static: its guard would bring the C++ library's
// exception machinery into the program, which has one thread anyway.
HMODULE g_shell = nullptr;
HMODULE g_registry = nullptr;
HMODULE g_com = nullptr;
}  // namespace

HMODULE ShellModule()
{
    if (!g_shell) g_shell = LoadSystemLibrary("shell32.dll");
    return g_shell;
}

HMODULE RegistryModule()
{
    if (!g_registry) g_registry = LoadSystemLibrary("advapi32.dll");
    return g_registry;
}

HMODULE ComModule()
{
    if (!g_com) g_com = LoadSystemLibrary("ole32.dll");
    return g_com;
}
