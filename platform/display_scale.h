#pragma once
// The display's scale: sizes are given for 96 DPI and drawn at the DPI of
// the monitor a window is on. The functions that tell a window's DPI came
// with Windows 10; older systems get the system DPI for every window.
#include <windows.h>

constexpr UINT kBaseDpi = 96;

// `value` pixels at 96 DPI in pixels at `dpi`: MulDiv, which rounds halves
// away from zero, so the same rounding holds for every size and place.
int ScaledForDpi(int value, UINT dpi);

// The DPI of the monitor the window is on (the system DPI where the system
// cannot tell).
UINT WindowDpi(HWND window);

// The DPI of `monitor` (the system DPI where the system cannot tell, as
// before Windows 8.1, where every monitor has it).
UINT MonitorDpi(HMONITOR monitor);

// The DPI windows are created at before they know their monitor.
UINT SystemDpi();

// GetSystemMetrics(index) as it is at `dpi`.
int SystemMetricForDpi(int index, UINT dpi);
