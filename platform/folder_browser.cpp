#include "platform/folder_browser.h"

#include <windows.h>
#include <shlobj.h>

#include "platform/ansi_path.h"
#include "platform/ole.h"
#include "platform/program_window.h"
#include "platform/system_library.h"

namespace {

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

FolderChoice BrowseForFolder(const Text& title, Text& folder)
{
    const auto browse = FunctionOf<decltype(&SHBrowseForFolderA)>(ShellModule(), "SHBrowseForFolderA");
    const auto pathOf = FunctionOf<decltype(&SHGetPathFromIDListW)>(ShellModule(), "SHGetPathFromIDListW");
    if (!browse || !pathOf) return FolderChoice::None;
    // The shell dialog needs OLE.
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
