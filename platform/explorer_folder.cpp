#include "platform/explorer_folder.h"

#include <dwmapi.h>
#include <exdisp.h>
#include <servprov.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>

#include "platform/ansi_path.h"
#include "platform/system_library.h"

namespace {

constexpr std::size_t kNotInZOrder = static_cast<std::size_t>(-1);

// What the thread that asks the shell needs, loaded before it starts, and
// what it found. Held by both threads: the one that waits may give up first.
struct Lookup {
    decltype(&CoInitializeEx) initialize;
    decltype(&CoUninitialize) uninitialize;
    decltype(&CoCreateInstance) create;
    decltype(&CoTaskMemFree) free;
    decltype(&SHGetPathFromIDListW) pathOf;
    decltype(&DwmGetWindowAttribute) attributeOf;  // null where the system has no DWM
    HANDLE done;
    LONG holders;
    std::vector<ShownFolder> shown;
};

// Whether a lookup is still waiting for the shell: a hung Explorer holds its
// thread until it answers, and later saves must not pile up more of them.
LONG g_lookupUnfinished = 0;
HMODULE g_dwm = nullptr;

void Release(Lookup* lookup)
{
    if (InterlockedDecrement(&lookup->holders) != 0) return;
    CloseHandle(lookup->done);
    delete lookup;
}

std::size_t ZOrderOf(HWND window)
{
    std::size_t place = 0;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT), ++place)
        if (w == window) return place;
    return kNotInZOrder;
}

// The folder the shell view of `browser` shows; empty outside the file system.
std::wstring FolderOf(const Lookup& lookup, IShellBrowser* browser)
{
    std::wstring path;
    IShellView* view = nullptr;
    if (FAILED(browser->QueryActiveShellView(&view)) || !view) return path;
    IFolderView* folderView = nullptr;
    if (SUCCEEDED(view->QueryInterface(IID_IFolderView, reinterpret_cast<void**>(&folderView))) && folderView) {
        IPersistFolder2* folder = nullptr;
        if (SUCCEEDED(folderView->GetFolder(IID_IPersistFolder2, reinterpret_cast<void**>(&folder))) && folder) {
            PIDLIST_ABSOLUTE items = nullptr;
            if (SUCCEEDED(folder->GetCurFolder(&items)) && items) {
                wchar_t buffer[MAX_PATH] = {};
                // A ZIP file's root has a file's path: only a folder is one to save into.
                if (lookup.pathOf(items, buffer)) {
                    const DWORD attributes = GetFileAttributesW(buffer);
                    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) path = buffer;
                }
                lookup.free(items);
            }
            folder->Release();
        }
        folderView->Release();
    }
    view->Release();
    return path;
}

// An item of the shell's list of windows, where it is an Explorer window in
// sight: shown, not minimised, not on another virtual desktop (cloaked), and
// on Windows 11 the tab shown in it.
bool ReadShownFolder(const Lookup& lookup, IDispatch* item, ShownFolder& shown)
{
    bool read = false;
    IServiceProvider* services = nullptr;
    IShellBrowser* browser = nullptr;
    HWND tab = nullptr;
    if (SUCCEEDED(item->QueryInterface(IID_IServiceProvider, reinterpret_cast<void**>(&services))) && services &&
        SUCCEEDED(services->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, reinterpret_cast<void**>(&browser))) &&
        browser && SUCCEEDED(browser->GetWindow(&tab))) {
        // On Windows 11 the browser's window is its tab, inside Explorer's window.
        const HWND window = GetAncestor(tab, GA_ROOT);
        DWORD cloaked = 0;
        if (lookup.attributeOf) lookup.attributeOf(window, DWMWA_CLOAKED, &cloaked, sizeof cloaked);
        if (IsWindowVisible(tab) && !IsIconic(window) && !cloaked) {
            shown = {ZOrderOf(window), FolderOf(lookup, browser)};
            read = shown.zOrder != kNotInZOrder;
        }
    }
    if (browser) browser->Release();
    if (services) services->Release();
    return read;
}

void ListShownFolders(Lookup& lookup)
{
    if (FAILED(lookup.initialize(nullptr, COINIT_APARTMENTTHREADED))) return;
    IShellWindows* windows = nullptr;
    // Wine's list, served by its explorer.exe, counts nothing (E_NOTIMPL):
    // no Explorer window there.
    if (SUCCEEDED(lookup.create(CLSID_ShellWindows, nullptr, CLSCTX_ALL, IID_IShellWindows,
                                reinterpret_cast<void**>(&windows))) &&
        windows) {
        LONG count = 0;
        if (FAILED(windows->get_Count(&count))) count = 0;
        for (LONG i = 0; i < count; ++i) {
            VARIANT index{};
            index.vt = VT_I4;
            index.lVal = i;
            IDispatch* item = nullptr;
            if (windows->Item(index, &item) != S_OK || !item) continue;
            ShownFolder shown{};
            if (ReadShownFolder(lookup, item, shown)) lookup.shown.push_back(shown);
            item->Release();
        }
        windows->Release();
    }
    lookup.uninitialize();
}

DWORD WINAPI LookUp(void* parameter)
{
    Lookup* lookup = static_cast<Lookup*>(parameter);
    ListShownFolders(*lookup);
    InterlockedExchange(&g_lookupUnfinished, 0);
    SetEvent(lookup->done);
    Release(lookup);
    return 0;
}

std::wstring WideOf(const Text& path)
{
    std::wstring wide(path.size() + 1, L'\0');
    wide.resize(static_cast<std::size_t>(std::max(
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide.data(), static_cast<int>(wide.size())) - 1, 0)));
    return wide;
}

bool IsDesktop(HWND window)
{
    char name[16] = {};
    GetClassNameA(window, name, sizeof name);
    return lstrcmpA(name, "Progman") == 0 || lstrcmpA(name, "WorkerW") == 0;
}

// What the thread that shows a file needs, loaded before it starts.
struct Showing {
    decltype(&CoInitializeEx) initialize;
    decltype(&CoUninitialize) uninitialize;
    decltype(&CoTaskMemFree) free;
    decltype(&ILCreateFromPathW) itemsOf;
    decltype(&SHOpenFolderAndSelectItems) show;
    decltype(&ShellExecuteExA) openFolder;
    Text file;
};

void Show(const Showing& showing)
{
    const Text& file = showing.file;
    const DWORD attributes = GetFileAttributesA(file.c_str());
    // A file gone since (deleted, renamed): its folder is shown instead.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        const Text folder = attributes == INVALID_FILE_ATTRIBUTES ? FolderOfFile(file) : file;
        SHELLEXECUTEINFOA open{};
        open.cbSize = sizeof open;
        // Done before the thread ends, which would cut an activation left to
        // run later short; no box, as ShellExecute shows none.
        open.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
        open.lpVerb = "open";
        open.lpFile = folder.c_str();
        open.nShow = SW_SHOWNORMAL;
        if (!folder.empty()) showing.openFolder(&open);
        return;
    }
    // The shell takes no doubled backslash, which a folder ending with one
    // (the desktop, a drive's root) leaves before the name; the full path
    // has none.
    wchar_t full[MAX_PATH] = {};
    const DWORD length = GetFullPathNameW(WideOf(file).c_str(), MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH) return;
    if (const PIDLIST_ABSOLUTE items = showing.itemsOf(full)) {
        showing.show(items, 0, nullptr, 0);
        showing.free(items);
    }
}

// The shell may take its time (a slow or hung Explorer, a folder on a
// network): the program's window keeps answering meanwhile.
DWORD WINAPI ShowFile(void* parameter)
{
    Showing* showing = static_cast<Showing*>(parameter);
    if (SUCCEEDED(showing->initialize(nullptr, COINIT_APARTMENTTHREADED))) {
        Show(*showing);
        showing->uninitialize();
    }
    delete showing;
    return 0;
}

}  // namespace

WorkingFolder ChooseWorkingFolder(const std::vector<ShownFolder>* shown, bool desktopInFront)
{
    if (desktopInFront) return {WorkingFolderFound::Desktop, {}};
    if (!shown) return {WorkingFolderFound::TimedOut, {}};
    const ShownFolder* top = nullptr;
    for (const ShownFolder& folder : *shown)
        if (!top || folder.zOrder < top->zOrder) top = &folder;
    if (!top || top->path.empty()) return {WorkingFolderFound::None, {}};
    return {WorkingFolderFound::Explorer, top->path};
}

WorkingFolder FindWorkingFolder(HWND front, DWORD timeoutMs, decltype(&CoCreateInstance) createList)
{
    if (IsDesktop(front)) return ChooseWorkingFolder(nullptr, true);
    // The shell has not answered the last one yet: it would not answer this one either.
    if (InterlockedCompareExchange(&g_lookupUnfinished, 0, 0)) return ChooseWorkingFolder(nullptr, false);
    const HMODULE ole = ComModule();
    if (!g_dwm) g_dwm = LoadSystemLibrary("dwmapi.dll");
    Lookup* lookup = new Lookup{
        FunctionOf<decltype(&CoInitializeEx)>(ole, "CoInitializeEx"),
        FunctionOf<decltype(&CoUninitialize)>(ole, "CoUninitialize"),
        createList ? createList : FunctionOf<decltype(&CoCreateInstance)>(ole, "CoCreateInstance"),
        FunctionOf<decltype(&CoTaskMemFree)>(ole, "CoTaskMemFree"),
        FunctionOf<decltype(&SHGetPathFromIDListW)>(ShellModule(), "SHGetPathFromIDListW"),
        FunctionOf<decltype(&DwmGetWindowAttribute)>(g_dwm, "DwmGetWindowAttribute"),
        CreateEventA(nullptr, TRUE, FALSE, nullptr),
        2,
        {}};
    HANDLE thread = nullptr;
    if (lookup->initialize && lookup->uninitialize && lookup->create && lookup->free && lookup->pathOf &&
        lookup->done) {
        g_lookupUnfinished = 1;
        thread = CreateThread(nullptr, 0, LookUp, lookup, 0, nullptr);
    }
    bool answered = true;  // a lookup that could not start found nothing
    if (thread) {
        answered = WaitForSingleObject(lookup->done, timeoutMs) == WAIT_OBJECT_0;
        CloseHandle(thread);
    } else {
        g_lookupUnfinished = 0;
        lookup->holders = 1;
    }
    const WorkingFolder found = ChooseWorkingFolder(answered ? &lookup->shown : nullptr, false);
    Release(lookup);
    return found;
}

void ShowInExplorer(const Text& file)
{
    const HMODULE ole = ComModule();
    Showing* showing = new Showing{
        FunctionOf<decltype(&CoInitializeEx)>(ole, "CoInitializeEx"),
        FunctionOf<decltype(&CoUninitialize)>(ole, "CoUninitialize"),
        FunctionOf<decltype(&CoTaskMemFree)>(ole, "CoTaskMemFree"),
        FunctionOf<decltype(&ILCreateFromPathW)>(ShellModule(), "ILCreateFromPathW"),
        FunctionOf<decltype(&SHOpenFolderAndSelectItems)>(ShellModule(), "SHOpenFolderAndSelectItems"),
        FunctionOf<decltype(&ShellExecuteExA)>(ShellModule(), "ShellExecuteExA"),
        file};
    HANDLE thread = nullptr;
    if (showing->initialize && showing->uninitialize && showing->free && showing->itemsOf && showing->show &&
        showing->openFolder)
        thread = CreateThread(nullptr, 0, ShowFile, showing, 0, nullptr);
    if (thread)
        CloseHandle(thread);
    else
        delete showing;
}
