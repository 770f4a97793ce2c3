// A shell's list of Explorer windows of the test's own, for the lookup of
// the folder the user works in: the shell of a test machine (Wine) lists
// none. Each window answers as Explorer's do: the item, asked for the
// top-level browser, gives the browser, whose window is the test's; its
// active view gives the folder it shows, as an item list.
#pragma once
#include <windows.h>

#include <exdisp.h>
#include <servprov.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string>
#include <vector>

namespace fake_shell {

// Picks how one window's chain answers. Item::QueryService reads Refuses and Hangs.
// View::GetFolder reads only Virtual and builds the item list from `path` in every other case, so
// a Hangs window, once let go, answers like Folder.
enum class Answer {
    Folder,   // shows `path`, a folder of the file system
    Virtual,  // shows This PC, a folder outside the file system
    Refuses,  // the item gives no browser
    Hangs,    // the item never answers until the test lets it go
};

// One listed window. `window` is what Browser::GetWindow reports, and it is how a found browser is
// matched to the test's own window. `path` is read only when `answer` is not Virtual. Item,
// Browser and View each keep their own copy.
struct Window {
    HWND window;
    Answer answer;
    std::wstring path;
};

// IUnknown for an object of one interface (and those it derives from).
template <typename Interface>
class Unknown : public Interface {
public:
    // Virtual so that the `delete this` in Release runs the derived destructor; Folder's
    // destructor frees its item list.
    virtual ~Unknown() = default;
    // Every accepted IID gets the same pointer, cast to Interface. This is right because IUnknown
    // and each IID that Is accepts lie on the single chain of bases that Interface derives from,
    // so, for example, an IPersist request on Folder gets the IPersistFolder2 pointer.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        *object = nullptr;
        if (iid != IID_IUnknown && !Is(iid)) return E_NOINTERFACE;
        *object = static_cast<Interface*>(this);
        // The caller gets its own reference, so it must call Release.
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // Only the local `left` is read after a possible delete; the member is gone by then.
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

protected:
    // Lists the IIDs accepted beside IUnknown; the list must cover every base interface a caller
    // may ask for.
    virtual bool Is(REFIID iid) const = 0;

private:
    // The creator holds the first reference. GetFolder and QueryService call QueryInterface and
    // then Release, so the object lives only on the caller's reference, or is deleted at once if
    // the query failed.
    LONG references_ = 1;
};

// Answers only GetCurFolder, with the item list of the folder that the view shows.
class Folder : public Unknown<IPersistFolder2> {
public:
    // Takes ownership of `items`; the destructor frees it with CoTaskMemFree.
    explicit Folder(PIDLIST_ABSOLUTE items) : items_(items) {}
    ~Folder() override { CoTaskMemFree(items_); }
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Initialize(PCIDLIST_ABSOLUTE) override { return E_NOTIMPL; }
    // Hands out a fresh copy that the caller frees, so `items_` stays whole for later calls and
    // for the destructor.
    HRESULT STDMETHODCALLTYPE GetCurFolder(PIDLIST_ABSOLUTE* items) override
    {
        *items = ILCloneFull(items_);
        return *items ? S_OK : E_OUTOFMEMORY;
    }

private:
    // Only the persist chain: IPersistFolder2 derives from IPersistFolder, which derives from
    // IPersist.
    bool Is(REFIID iid) const override
    {
        return iid == IID_IPersist || iid == IID_IPersistFolder || iid == IID_IPersistFolder2;
    }
    PIDLIST_ABSOLUTE items_;
};

// The view is asked as IShellView and then as IFolderView: one object with both.
class View : public IShellView, public IFolderView {
public:
    explicit View(const Window& shown) : shown_(shown) {}
    virtual ~View() = default;
    // IUnknown and IOleWindow both map to the IShellView base, since IShellView derives from
    // IOleWindow. IFolderView is a separate base with its own pointer. Both bases share the one
    // count.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        *object = nullptr;
        if (iid == IID_IUnknown || iid == IID_IOleWindow || iid == IID_IShellView)
            *object = static_cast<IShellView*>(this);
        else if (iid == IID_IFolderView)
            *object = static_cast<IFolderView*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }
    // IOleWindow
    HRESULT STDMETHODCALLTYPE GetWindow(HWND*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    // IShellView
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UIActivate(UINT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Refresh() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateViewWindow(IShellView*, LPCFOLDERSETTINGS, IShellBrowser*, RECT*, HWND*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DestroyViewWindow() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetCurrentInfo(LPFOLDERSETTINGS) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AddPropertySheetPages(DWORD, LPFNSVADDPROPSHEETPAGE, LPARAM) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SaveViewState() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SelectItem(PCUITEMID_CHILD, SVSIF) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetItemObject(UINT, REFIID, void**) override { return E_NOTIMPL; }
    // IFolderView
    HRESULT STDMETHODCALLTYPE GetCurrentViewMode(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetCurrentViewMode(UINT) override { return E_NOTIMPL; }
    // Virtual takes the item list of CSIDL_DRIVES. Every other answer parses `path`. Either
    // failure gives E_FAIL with `*object` null.
    HRESULT STDMETHODCALLTYPE GetFolder(REFIID iid, void** object) override
    {
        *object = nullptr;
        PIDLIST_ABSOLUTE items = nullptr;
        if (shown_.answer == Answer::Virtual) {
            if (FAILED(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &items))) return E_FAIL;
        } else if (!(items = ILCreateFromPathW(shown_.path.c_str()))) {
            return E_FAIL;
        }
        // Folder now owns `items`. If the query is refused, the Release below deletes Folder and
        // frees the list. If it succeeds, the caller holds the only reference.
        Folder* folder = new Folder(items);
        const HRESULT result = folder->QueryInterface(iid, object);
        folder->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE Item(int, PITEMID_CHILD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ItemCount(UINT, int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Items(UINT, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSelectionMarkedItem(int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetFocusedItem(int*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetItemPosition(PCUITEMID_CHILD, POINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSpacing(POINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDefaultSpacing(POINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAutoArrange() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SelectItem(int, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SelectAndPositionItems(UINT, PCUITEMID_CHILD_ARRAY, POINT*, DWORD) override
    {
        return E_NOTIMPL;
    }

private:
    // Starts at 1. QueryActiveShellView hands this first reference straight to its caller, who
    // releases it.
    LONG references_ = 1;
    Window shown_;
};

class Browser : public Unknown<IShellBrowser> {
public:
    explicit Browser(const Window& shown) : shown_(shown) {}
    // Always succeeds with the test's HWND, whatever the window's answer.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override
    {
        *window = shown_.window;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InsertMenusSB(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetMenuSB(HMENU, HOLEMENU, HWND) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RemoveMenusSB(HMENU) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetStatusTextSB(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnableModelessSB(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE TranslateAcceleratorSB(MSG*, WORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE BrowseObject(PCUIDLIST_RELATIVE, UINT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetViewStateStream(DWORD, IStream**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetControlWindow(UINT, HWND*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SendControlMsg(UINT, UINT, WPARAM, LPARAM, LRESULT*) override { return E_NOTIMPL; }
    // A new View on each call, not cached. Its first reference goes to the caller.
    HRESULT STDMETHODCALLTYPE QueryActiveShellView(IShellView** view) override
    {
        *view = new View(shown_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnViewWindowActive(IShellView*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetToolbarItems(LPTBBUTTONSB, UINT, UINT) override { return E_NOTIMPL; }

private:
    // IOleWindow too, since IShellBrowser derives from it and GetWindow is asked through it.
    bool Is(REFIID iid) const override { return iid == IID_IOleWindow || iid == IID_IShellBrowser; }
    Window shown_;
};

// An item of the list: an automation object that serves its browser.
class Item : public IDispatch, public IServiceProvider {
public:
    // `letGo` is only waited on here, never closed. The test owns it and must keep it open while
    // any Item may still call QueryService.
    Item(const Window& shown, HANDLE letGo) : shown_(shown), letGo_(letGo) {}
    virtual ~Item() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        *object = nullptr;
        // IUnknown maps to the IDispatch base, so both requests give one pointer.
        if (iid == IID_IUnknown || iid == IID_IDispatch)
            *object = static_cast<IDispatch*>(this);
        else if (iid == IID_IServiceProvider)
            *object = static_cast<IServiceProvider*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    // The order matters. A Hangs window blocks first and only then goes on like Folder. A Refuses
    // window, or any service other than SID_STopLevelBrowser, gets E_NOINTERFACE with `*object`
    // null.
    HRESULT STDMETHODCALLTYPE QueryService(REFGUID service, REFIID iid, void** object) override
    {
        *object = nullptr;
        // Blocks the calling thread with no timeout until the test signals `letGo_`. A caller
        // waiting on this answer therefore never returns unless the test signals the event.
        if (shown_.answer == Answer::Hangs) WaitForSingleObject(letGo_, INFINITE);
        if (shown_.answer == Answer::Refuses || service != SID_STopLevelBrowser) return E_NOINTERFACE;
        Browser* browser = new Browser(shown_);
        const HRESULT result = browser->QueryInterface(iid, object);
        browser->Release();
        return result;
    }

private:
    LONG references_ = 1;
    Window shown_;
    HANDLE letGo_;
};

// The list the code under test walks. Only get_Count and Item answer; every other member returns
// E_NOTIMPL.
class ShellWindows : public Unknown<IShellWindows> {
public:
    // `windows` is moved in, and the one `letGo` is handed to every Item made from it.
    ShellWindows(std::vector<Window> windows, HANDLE letGo) : windows_(std::move(windows)), letGo_(letGo) {}
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_Count(LONG* count) override
    {
        *count = static_cast<LONG>(windows_.size());
        return S_OK;
    }
    // Only a VT_I4 index within range gives an Item. For three windows, index 3, index -1, or a
    // VT_I2 holding 1 all give S_FALSE with `*item` null. Each call makes a new Item whose first
    // reference goes to the caller.
    HRESULT STDMETHODCALLTYPE Item(VARIANT index, IDispatch** item) override
    {
        *item = nullptr;
        if (index.vt != VT_I4 || index.lVal < 0 || static_cast<std::size_t>(index.lVal) >= windows_.size())
            return S_FALSE;
        *item = new fake_shell::Item(windows_[static_cast<std::size_t>(index.lVal)], letGo_);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE _NewEnum(IUnknown**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Register(IDispatch*, LONG, int, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RegisterPending(LONG, VARIANT*, VARIANT*, int, LONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Revoke(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnNavigate(LONG, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnActivated(LONG, VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE FindWindowSW(VARIANT*, VARIANT*, int, LONG*, int, IDispatch**) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE OnCreated(LONG, IUnknown*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ProcessAttachDetach(VARIANT_BOOL) override { return E_NOTIMPL; }

private:
    // IShellWindows derives from IDispatch, so both are accepted.
    bool Is(REFIID iid) const override { return iid == IID_IDispatch || iid == IID_IShellWindows; }
    std::vector<Window> windows_;
    HANDLE letGo_;
};

}  // namespace fake_shell
