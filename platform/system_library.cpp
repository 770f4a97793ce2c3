#include "platform/system_library.h"

#include "platform/text.h"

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
}  // namespace

HMODULE ShellModule()
{
    if (!g_shell) g_shell = LoadSystemLibrary("shell32.dll");
    return g_shell;
}
