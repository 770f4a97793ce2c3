#include "platform/ole.h"

#include <ole2.h>

#include "platform/system_library.h"

namespace {
HMODULE g_ole = nullptr;
}  // namespace

HMODULE StartOle()
{
    if (g_ole) return g_ole;
    g_ole = LoadSystemLibrary("ole32.dll");
    const auto initialize = FunctionOf<decltype(&OleInitialize)>(g_ole, "OleInitialize");
    if (!initialize || FAILED(initialize(nullptr))) {
        if (g_ole) FreeLibrary(g_ole);
        g_ole = nullptr;
    }
    return g_ole;
}

void StopOle()
{
    if (!g_ole) return;
    if (const auto uninitialize = FunctionOf<decltype(&OleUninitialize)>(g_ole, "OleUninitialize")) uninitialize();
    FreeLibrary(g_ole);
    g_ole = nullptr;
}
