#include "platform/display_scale.h"

#include "platform/system_library.h"

namespace {

// Declared here: the headers show them only to programs for Windows 10.
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetDpiForSystemFunction = UINT(WINAPI*)();
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

HMODULE User32() { return GetModuleHandleA("USER32.DLL"); }

}  // namespace

int ScaledForDpi(int value, UINT dpi) { return MulDiv(value, static_cast<int>(dpi), static_cast<int>(kBaseDpi)); }

UINT SystemDpi()
{
    if (const auto forSystem = FunctionOf<GetDpiForSystemFunction>(User32(), "GetDpiForSystem")) return forSystem();
    const HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kBaseDpi;
}

UINT WindowDpi(HWND window)
{
    if (const auto forWindow = FunctionOf<GetDpiForWindowFunction>(User32(), "GetDpiForWindow"))
        if (const UINT dpi = forWindow(window)) return dpi;
    return SystemDpi();
}

UINT MonitorDpi(HMONITOR monitor)
{
    UINT x = 0, y = 0;
    const auto forMonitor = FunctionOf<GetDpiForMonitorFunction>(LoadSystemLibrary("shcore.dll"), "GetDpiForMonitor");
    return forMonitor && forMonitor(monitor, kEffectiveDpi, &x, &y) == S_OK && x ? x : SystemDpi();
}

int SystemMetricForDpi(int index, UINT dpi)
{
    if (const auto forDpi = FunctionOf<GetSystemMetricsForDpiFunction>(User32(), "GetSystemMetricsForDpi"))
        return forDpi(index, dpi);
    // Before Windows 10 the metrics are those of the system DPI.
    return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(SystemDpi()));
}
