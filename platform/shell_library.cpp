// shell32.dll, loaded by name on first use instead of imported.
#include "platform/shell_library.h"

#include <windows.h>

namespace {
// Kept for the rest of the run, as an import would be.
HMODULE g_shell32 = nullptr;
}  // namespace

void* ShellProcedure(const char* name)
{
    if (!g_shell32) g_shell32 = LoadLibraryA("shell32.dll");
    return g_shell32 ? reinterpret_cast<void*>(GetProcAddress(g_shell32, name)) : nullptr;
}
