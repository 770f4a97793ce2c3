// The program file's load configuration, in MinGW builds (MSVC's linker
// writes its own, see /DEPENDENTLOADFLAG in CMakeLists.txt). The header's
// directory entry is pointed at this structure after linking, by
// cmake/fill_load_config.sh.
//
// Its DependentLoadFlags (Reserved1 in MinGW's headers) make Windows 10 1607
// and later look for the DLLs the program imports, and the DLLs those import,
// in the system folder only: a DLL left beside the exe is not loaded before
// WinMain can restrict the search itself. Older Windows ignore the field.
#include <windows.h>

#include <cstddef>

namespace {

constexpr IMAGE_LOAD_CONFIG_DIRECTORY SystemFolderImports()
{
    IMAGE_LOAD_CONFIG_DIRECTORY config{};
    // The size stops before the SEH handler table, which this program leaves
    // to Windows: 64 bytes on 32-bit Windows, the size its loader expects there.
    config.Size = offsetof(IMAGE_LOAD_CONFIG_DIRECTORY, SEHandlerTable);
    config.Reserved1 = LOAD_LIBRARY_SEARCH_SYSTEM32;
    return config;
}

}  // namespace

// Read by the loader before any code of the program runs, so it must be
// constant data.
extern "C" constinit const IMAGE_LOAD_CONFIG_DIRECTORY _load_config_used = SystemFolderImports();
