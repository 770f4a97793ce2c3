#pragma once
// Thin services over windows and controls that the handlers share.
#include <windows.h>

#include <optional>

#include "platform/text.h"

constexpr int kAlphaOmitted = -1;

// Makes the window layered with the given constant alpha. Out-of-range or
// omitted alpha counts as 255. Does nothing (result 0) outside the NT family
// or where user32 lacks SetLayeredWindowAttributes. The extended style is
// written as WS_EX_LAYERED alone on every call.
BOOL SetWindowAlpha(HWND window, int alpha = kAlphaOmitted);

// Sets the outer height (clamped to 0..32627), keeping the top-left corner,
// the width, the z-order and the activation.
void SetWindowHeight(HWND window, int height);

// Makes the window topmost without showing, moving or activating it.
void SetWindowTopmost(HWND window);

// The window's top-left corner on the screen.
POINT WindowTopLeft(HWND window);

// Where a window whose top-left corner was kept at `topLeft` goes on
// `monitor`, the monitor that holds that point: moved in from the edges of
// its work area (the screen less the taskbar) as far as it would stick out
// past them at the monitor's `monitorDpi`, `size` being its size at
// `sizeDpi`; never above or left of the work area. Nothing where no monitor
// holds the point (`monitor` null: a monitor since removed, a smaller screen).
std::optional<POINT> FitOntoMonitor(POINT topLeft, SIZE size, UINT sizeDpi, const MONITORINFO* monitor,
                                    UINT monitorDpi);

// Moves the window's top-left corner where FitOntoMonitor puts it; false,
// and the window left where it is, where the point lies on no monitor.
bool MoveWindowOntoMonitor(HWND window, POINT topLeft);

// A check box is checked exactly when it answers BM_GETCHECK with BST_CHECKED.
bool IsChecked(HWND checkBox);

// The slider's current position.
int SliderPosition(HWND slider);
void SetSliderPosition(HWND slider, int position);

// Brings to the front the window that keeps `disabled` disabled: the first
// visible, enabled window of the calling thread that can be activated.
void BringEnabledWindowForward(HWND disabled);

Text ReadWindowText(HWND window);
void WriteWindowText(HWND window, const Text& text);

