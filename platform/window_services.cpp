#include "platform/window_services.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/display_scale.h"
#include "platform/system_library.h"

namespace {
bool IsNtFamily()
{
    OSVERSIONINFOEXA ex{};
    ex.dwOSVersionInfoSize = sizeof ex;
    if (GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&ex))) return ex.dwPlatformId == VER_PLATFORM_WIN32_NT;
    OSVERSIONINFOA plain{};
    plain.dwOSVersionInfoSize = sizeof plain;
    return GetVersionExA(&plain) && plain.dwPlatformId == VER_PLATFORM_WIN32_NT;
}
}  // namespace

BOOL SetWindowAlpha(HWND window, int alpha)
{
    if (alpha < 0 || alpha > 255) alpha = 255;
    if (!IsNtFamily()) return 0;
    // Looked up at run time: systems before Windows 2000 have no layered windows.
    const auto setAttributes = FunctionOf<decltype(&SetLayeredWindowAttributes)>(GetModuleHandleA("USER32.DLL"),
                                                                                 "SetLayeredWindowAttributes");
    if (!setAttributes) return 0;
    SetWindowLongA(window, GWL_EXSTYLE, WS_EX_LAYERED);
    return setAttributes(window, 0, static_cast<BYTE>(alpha), LWA_ALPHA);
}

void SetWindowHeight(HWND window, int height)
{
    if (height > 32627) height = 32627;
    if (height < 0) height = 0;
    RECT r;
    if (!IsWindow(window) || !GetWindowRect(window, &r)) return;
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left, height, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE);
}

void SetWindowTopmost(HWND window)
{
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

POINT WindowTopLeft(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return {r.left, r.top};
}

std::optional<POINT> FitOntoMonitor(POINT topLeft, SIZE size, UINT sizeDpi, const MONITORINFO* monitor,
                                    UINT monitorDpi)
{
    if (!monitor) return std::nullopt;
    const RECT& work = monitor->rcWork;
    const LONG width = MulDiv(size.cx, static_cast<int>(monitorDpi), static_cast<int>(sizeDpi));
    const LONG height = MulDiv(size.cy, static_cast<int>(monitorDpi), static_cast<int>(sizeDpi));
    return POINT{std::max(work.left, std::min(topLeft.x, work.right - width)),
                 std::max(work.top, std::min(topLeft.y, work.bottom - height))};
}

bool MoveWindowOntoMonitor(HWND window, POINT topLeft)
{
    const HMONITOR monitor = MonitorFromPoint(topLeft, MONITOR_DEFAULTTONULL);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    RECT r{};
    GetWindowRect(window, &r);
    const std::optional<POINT> place =
        FitOntoMonitor(topLeft, {r.right - r.left, r.bottom - r.top}, WindowDpi(window),
                       monitor && GetMonitorInfoA(monitor, &info) ? &info : nullptr, MonitorDpi(monitor));
    if (!place) return false;
    SetWindowPos(window, nullptr, place->x, place->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

bool IsChecked(HWND checkBox) { return SendMessageA(checkBox, BM_GETCHECK, 0, 0) == BST_CHECKED; }

int SliderPosition(HWND slider) { return static_cast<int>(SendMessageA(slider, TBM_GETPOS, 0, 0)); }

void SetSliderPosition(HWND slider, int position) { SendMessageA(slider, TBM_SETPOS, TRUE, position); }

namespace {
BOOL CALLBACK FindActivatable(HWND window, LPARAM found)
{
    auto& result = *reinterpret_cast<HWND*>(found);
    if (window == result || !IsWindowVisible(window) || !IsWindowEnabled(window) ||
        (GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_NOACTIVATE))
        return TRUE;
    result = window;
    return FALSE;
}
}  // namespace

void BringEnabledWindowForward(HWND disabled)
{
    HWND found = disabled;  // skipped, and left as the answer when nothing else is found
    EnumThreadWindows(GetCurrentThreadId(), FindActivatable, reinterpret_cast<LPARAM>(&found));
    if (found != disabled) SetForegroundWindow(found);
}

Text ReadWindowText(HWND window)
{
    const int length = GetWindowTextLengthA(window);
    if (length <= 0) return Text();
    Text text(static_cast<std::size_t>(length) + 1, '\0');
    const int copied = GetWindowTextA(window, text.data(), length + 1);
    text.resize(copied > 0 ? static_cast<std::size_t>(copied) : 0);
    return text;
}

void WriteWindowText(HWND window, const Text& text) { SetWindowTextA(window, text.c_str()); }
