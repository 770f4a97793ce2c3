// A program window's life: the window classes, creation, the shared window
// procedure (the window's state lives in GWLP_USERDATA), closing and the end.
#include "platform/program_window.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/control_events.h"
#include "platform/display_scale.h"
#include "platform/focus_rules.h"
#include "platform/label.h"
#include "platform/single_instance.h"
#include "platform/window_builder.h"
#include "platform/window_services.h"

namespace {

const char kHiddenOwnerClass[] = "ClipToTextOwner";

// The hidden owner lives as long as the program: it owns the modal windows
// and opens the clipboard. Another program's close request would end it.
LRESULT CALLBACK HiddenOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return message == WM_CLOSE ? 0 : DefWindowProcA(hwnd, message, wParam, lParam);
}

constexpr UINT kDestroyRequest = WM_APP + 1;  // posted by RequestWindowDestroy

HINSTANCE g_instance = nullptr;
HWND g_hiddenOwner = nullptr;
HWND g_leftForProgram = nullptr;
HWND g_frontAtClick = nullptr;

// The window the activation of a program window came from, whether by a
// click or by the keyboard (Alt+Tab, the taskbar): where the user worked.
// The activation names it; where it does not (Wine names none from another
// program), a click told it just before, and the keyboard leaves it unknown
// (null), never the window of an activation long past. Kept where the
// activation came from another window of the program.
void RememberWindowLeft(HWND named)
{
    const HWND left = named ? named : g_frontAtClick;
    g_frontAtClick = nullptr;
    DWORD process = 0;
    GetWindowThreadProcessId(left, &process);
    if (process != GetCurrentProcessId()) g_leftForProgram = left;
}
// The program's icon at the sizes of each DPI met, loaded once and kept to
// the end: a window moved back and forth between monitors loads nothing new.
struct IconsForDpi {
    UINT dpi;
    HICON big;
    HICON small;
};
std::vector<IconsForDpi> g_icons;
std::vector<ProgramWindow*> g_windows;
bool g_quitWhenNoneLeft = false;
UINT g_comeForward = 0;  // ComeForwardMessage()
ProgramWindow* g_unclaimed = nullptr;  // being created, not yet owned by its window

HICON LoadProgramIcon(int size)
{
    return static_cast<HICON>(LoadImageA(g_instance, "DEFAULT_ICON", IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

const IconsForDpi& IconsAt(UINT dpi)
{
    for (const IconsForDpi& icons : g_icons)
        if (icons.dpi == dpi) return icons;
    g_icons.push_back({dpi, LoadProgramIcon(SystemMetricForDpi(SM_CXICON, dpi)),
                       LoadProgramIcon(SystemMetricForDpi(SM_CXSMICON, dpi))});
    return g_icons.back();
}

void ShowIconsForDpi(const ProgramWindow& w)
{
    const IconsForDpi& icons = IconsAt(w.dpi);
    SendMessageA(w.hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icons.big));
    SendMessageA(w.hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icons.small));
}

ProgramWindow* WindowOf(HWND hwnd)
{
    return reinterpret_cast<ProgramWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

void CloseProgramWindow(ProgramWindow& w)
{
    // The other windows get their state back before the destruction, so that
    // the platform can hand the activation back to them.
    w.modal.reset();
    DestroyWindow(w.hwnd);
}

void ForgetProgramWindow(ProgramWindow* w)
{
    g_windows.erase(std::remove(g_windows.begin(), g_windows.end(), w), g_windows.end());
    for (HGDIOBJ object : w->ownedObjects) DeleteObject(object);
    for (HFONT font : w->fonts) DeleteObject(font);
    delete w;
    if (g_windows.empty() && g_quitWhenNoneLeft) PostQuitMessage(0);
}

// An activated disabled window hands the activation on to the modal window.
void PassActivationToModalWindow(const ProgramWindow& w)
{
    for (const ProgramWindow* other : g_windows) {
        if (other != &w && other->modal.has_value() && !GetParent(other->hwnd) && IsWindowVisible(other->hwnd) &&
            IsWindowEnabled(other->hwnd)) {
            SetActiveWindow(other->hwnd);
            return;
        }
    }
}

// A second start of the program called it forward: the window comes to the
// front, or the window that keeps it disabled does, with the focus where the
// user left it.
void ComeForward(HWND hwnd)
{
    if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
    if (IsWindowEnabled(hwnd))
        SetForegroundWindow(hwnd);
    else
        BringEnabledWindowForward(hwnd);
}

// --- the shared window procedure -----------------------------------------

LRESULT CALLBACK ProgramWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* w = static_cast<ProgramWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        w->hwnd = hwnd;
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(w));
        g_windows.push_back(w);
        g_unclaimed = nullptr;  // from now on WM_NCDESTROY frees it
    }
    ProgramWindow* w = WindowOf(hwnd);
    if (!w) return DefWindowProcA(hwnd, message, wParam, lParam);
    if (message == g_comeForward && g_comeForward != 0) {
        ComeForward(hwnd);
        return 0;
    }

    switch (message) {
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(hwnd, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, w->backgroundBrush);
        if (w->layout->onPaintBackground) w->layout->onPaintBackground(*w, reinterpret_cast<HDC>(wParam));
        return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
        return AnswerControlColor(*w, message, wParam, lParam);
    case WM_DRAWITEM:
        if (DrawControl(*w, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))) return TRUE;
        break;
    case WM_COMMAND:
        if (RunCommand(*w, wParam, lParam)) return 0;
        break;
    case WM_HSCROLL:
        RunSliderChange(*w, wParam, lParam);
        return 0;
    case WM_LBUTTONDOWN:
        if (!w->layout->dragByBackground) break;
        // Moves the window as if the press had been on a title bar.
        PostMessageA(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, static_cast<LPARAM>(GetMessagePos()));
        return 0;
    case WM_RBUTTONDOWN:
        if (w->layout->onRightButtonDown) w->layout->onRightButtonDown(*w);
        break;
    case WM_HOTKEY:
        if (w->layout->onHotKey) w->layout->onHotKey(*w);
        return 0;
    case WM_MOUSEACTIVATE:
        // Until the click activates the program, the window in front is the one the user left.
        g_frontAtClick = GetForegroundWindow();
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            RememberFocus(*w);
            break;
        }
        RememberWindowLeft(reinterpret_cast<HWND>(lParam));
        if (!IsWindowEnabled(hwnd)) {
            PassActivationToModalWindow(*w);
            return 0;
        }
        break;
    case WM_SETFOCUS:
        RestoreFocus(*w);
        return 0;
    case kPostedToWindow:
        if (w->layout->onPosted) w->layout->onPosted(*w);
        return 0;
    case WM_EXITSIZEMOVE:
        if (w->layout->onMoved) w->layout->onMoved(*w);
        break;
    case kDestroyRequest:
        if (w->closing) {
            w->closing = false;
            CloseProgramWindow(*w);
        }
        return 0;
    case WM_ENDSESSION:
    case WM_CLOSE:
        // The close's own work may show a box, whose loop takes another close
        // request (a second Esc, another program's): that one is dropped, so
        // the window is not destroyed under the first. Windows ends the
        // program after WM_ENDSESSION without a WM_CLOSE.
        if (w->ending || (message == WM_ENDSESSION && !wParam)) return 0;
        w->ending = true;
        if (w->layout->onClose) w->layout->onClose(*w);
        if (message == WM_CLOSE) CloseProgramWindow(*w);
        return 0;
    case WM_DPICHANGED:
        LayOutForDpi(*w, LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        ShowIconsForDpi(*w);
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        ForgetProgramWindow(w);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

HWND WindowLeftForProgram() { return g_leftForProgram; }

void InitWindowFrame(HINSTANCE instance)
{
    g_instance = instance;
    g_comeForward = ComeForwardMessage();
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES | ICC_HOTKEY_CLASS};
    InitCommonControlsEx(&icc);

    const IconsForDpi& icons = IconsAt(SystemDpi());

    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ProgramWindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hIcon = icons.big;
    wc.hIconSm = icons.small;
    wc.lpszClassName = kProgramWindowClass;
    RegisterClassExA(&wc);

    WNDCLASSEXA owner{};
    owner.cbSize = sizeof owner;
    owner.lpfnWndProc = HiddenOwnerProc;
    owner.hInstance = instance;
    owner.lpszClassName = kHiddenOwnerClass;
    RegisterClassExA(&owner);
    g_hiddenOwner = CreateWindowExA(WS_EX_TOOLWINDOW, kHiddenOwnerClass, "", 0, 0, 0, 0, 0, nullptr, nullptr,
                                    instance, nullptr);

    RegisterLabelClass(instance);
}

void ShutdownWindowFrame()
{
    if (g_hiddenOwner) DestroyWindow(g_hiddenOwner);
    g_hiddenOwner = nullptr;
}

HWND HiddenOwnerWindow() { return g_hiddenOwner; }

ProgramWindow* CreateProgramWindow(const WindowLayout& layout, HWND owner)
{
    auto* w = new ProgramWindow;
    w->layout = &layout;
    for (std::size_t i = 0; i < layout.menu.size() && i < kMaxMenuEntries; ++i) w->menuChecked[i] = layout.menu[i].checked;
    w->backgroundBrush = layout.backgroundSysColor >= 0 ? GetSysColorBrush(layout.backgroundSysColor)
                                                        : MakeBrush(*w, layout.background);
    // Made at the system DPI, then fitted to the DPI of the monitor it is on.
    w->dpi = SystemDpi();
    g_unclaimed = w;
    const int width = w->Scaled(layout.width);
    const int height = w->Scaled(layout.height);
    const HWND hwnd = CreateWindowExA(layout.exStyle, kProgramWindowClass, layout.title, layout.style,
                                      (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                                      (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, owner, nullptr,
                                      g_instance, w);
    if (!hwnd) {
        if (g_unclaimed == w) {  // the window never existed
            for (HGDIOBJ object : w->ownedObjects) DeleteObject(object);
            delete w;
        }
        g_unclaimed = nullptr;
        return nullptr;
    }
    w->dpi = WindowDpi(hwnd);
    MatchOuterSize(*w);
    ShowIconsForDpi(*w);
    SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    if (layout.topmost) SetWindowTopmost(hwnd);
    CreateControls(*w, g_instance);
    if (layout.onCreate) layout.onCreate(*w);
    // Asked by handle: another window of this layout may still be closing.
    return FindProgramWindow(hwnd);
}

const std::vector<ProgramWindow*>& ProgramWindows() { return g_windows; }

ProgramWindow* FindOpenWindow(const WindowLayout& layout)
{
    for (ProgramWindow* w : g_windows)
        if (w->layout == &layout && !w->closing) return w;
    return nullptr;
}

ProgramWindow* FindProgramWindow(HWND hwnd)
{
    for (ProgramWindow* w : g_windows)
        if (w->hwnd == hwnd) return w;
    return nullptr;
}

std::vector<HWND> ParentlessProgramWindows(HWND except)
{
    std::vector<HWND> parentless;
    for (const ProgramWindow* w : g_windows)
        if (w->hwnd != except && !GetParent(w->hwnd)) parentless.push_back(w->hwnd);
    return parentless;
}

void QuitWhenLastWindowCloses() { g_quitWhenNoneLeft = true; }

void RequestWindowDestroy(ProgramWindow& window)
{
    window.closing = true;
    PostMessageA(window.hwnd, kDestroyRequest, 0, 0);
}
