// What a program window holds while it lives: its layout, its controls, the
// objects it owns and its focus and modal state.
#pragma once
#include <windows.h>

#include <algorithm>
#include <bitset>
#include <cstddef>
#include <optional>
#include <vector>

#include "platform/display_scale.h"
#include "platform/window_layout.h"
#include "platform/windows_disabled.h"

struct ProgramWindow {
    const WindowLayout* layout = nullptr;
    HWND hwnd = nullptr;
    std::vector<HWND> controls;        // parallel to layout->controls
    std::vector<HGDIOBJ> ownedObjects; // brushes, deleted with the window
    std::vector<HFONT> fonts;          // the controls' fonts made for `dpi`, deleted with the window
    UINT dpi = kBaseDpi;               // the DPI the window is laid out for
    std::vector<HBRUSH> colorBrushes;  // parallel to layout->controls, may be null
    std::bitset<kMaxMenuEntries> menuChecked;  // by position in layout->menu: the check marks shown
    HBRUSH backgroundBrush = nullptr;
    HWND focusMemory = nullptr;        // the control that had the focus at deactivation
    std::optional<WindowsDisabled> modal;  // the other windows, while this one is modal
    bool closing = false;              // set by RequestWindowDestroy
    bool ending = false;               // its close is running: a close meanwhile waits for none

    // A size or place of the layout (given for 96 DPI) in the window's pixels.
    int Scaled(int value) const { return ScaledForDpi(value, dpi); }
    HWND Control(std::size_t index) const { return index < controls.size() ? controls[index] : nullptr; }
    // The control's position in the layout, or -1 when it is none of this window's.
    int IndexOf(HWND control) const
    {
        if (!control) return -1;
        const auto it = std::find(controls.begin(), controls.end(), control);
        return it == controls.end() ? -1 : static_cast<int>(it - controls.begin());
    }
};
