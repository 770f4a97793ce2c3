#include "platform/folder_browser.h"

#include <windows.h>
#include <shlobj.h>

#include "platform/ansi_path.h"
#include "platform/program_window.h"
#include "platform/system_library.h"

namespace {
// Started when the dialog or an Explorer window is first wanted, and ole32
// and the shell are loaded only then, which keeps them out of the program's
// start-up.
HMODULE g_ole = nullptr;

void FreeItemList(LPITEMIDLIST items)
{
    const auto getMalloc = FunctionOf<decltype(&SHGetMalloc)>(ShellModule(), "SHGetMalloc");
    IMalloc* allocator = nullptr;
    if (getMalloc && SUCCEEDED(getMalloc(&allocator)) && allocator) {
        allocator->Free(items);
        allocator->Release();
    }
}
}  // namespace

void StartOle()
{
    if (g_ole) return;
    g_ole = LoadSystemLibrary("ole32.dll");
    const auto initialize = FunctionOf<decltype(&OleInitialize)>(g_ole, "OleInitialize");
    if (!initialize || FAILED(initialize(nullptr))) {
        if (g_ole) FreeLibrary(g_ole);
        g_ole = nullptr;
    }
}

void StopOle()
{
    if (!g_ole) return;
    if (const auto uninitialize = FunctionOf<decltype(&OleUninitialize)>(g_ole, "OleUninitialize")) uninitialize();
    FreeLibrary(g_ole);
    g_ole = nullptr;
}

FolderChoice BrowseForFolder(const Text& title, Text& folder)
{
    const auto browse = FunctionOf<decltype(&SHBrowseForFolderA)>(ShellModule(), "SHBrowseForFolderA");
    const auto pathOf = FunctionOf<decltype(&SHGetPathFromIDListW)>(ShellModule(), "SHGetPathFromIDListW");
    if (!browse || !pathOf) return FolderChoice::None;
    StartOle();
    const HWND active = GetActiveWindow();
    const HWND foreground = GetForegroundWindow();
    const HWND owner = IsWindow(active) ? active : nullptr;

    char displayName[MAX_PATH] = {};
    BROWSEINFOA info{};
    info.hwndOwner = owner;
    info.pszDisplayName = displayName;
    info.lpszTitle = title.c_str();
    info.ulFlags = BIF_EDITBOX;
    LPITEMIDLIST chosen = nullptr;
    {
        const WindowsDisabled disabled(ParentlessProgramWindows());
        chosen = browse(&info);
    }
    if (IsWindow(foreground)) SetForegroundWindow(foreground);
    if (IsWindow(active)) SetActiveWindow(active);

    if (!chosen) return FolderChoice::None;
    wchar_t path[MAX_PATH] = {};
    const bool hasPath = pathOf(chosen, path) && path[0];
    FreeItemList(chosen);
    if (!hasPath) return FolderChoice::None;
    return ExactAnsiPath(path, folder) ? FolderChoice::Chosen : FolderChoice::NotInCodePage;
}
