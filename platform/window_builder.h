// Builds a program window's controls from its layout table: their windows,
// fonts, colours, first settings and z-order, all scaled from 96 DPI to the
// window's DPI; and lays them out again when the DPI changes.
#pragma once
#include <windows.h>

#include "platform/window_state.h"

// A solid brush that lives as long as the window.
HBRUSH MakeBrush(ProgramWindow& w, COLORREF color);

// Gives the window the layout's outer size at its DPI, centred, after taking
// away the caption of a borderless layout.
void MatchOuterSize(ProgramWindow& w);

// Creates the layout's controls hidden at their places for the window's DPI,
// with their fonts, stacked with the first on top, then shows the visible
// ones without activation.
void CreateControls(ProgramWindow& w, HINSTANCE instance);

// The window moved to a monitor of another DPI: it takes the rectangle the
// system suggests, and its controls their places and fonts for `dpi`.
void LayOutForDpi(ProgramWindow& w, UINT dpi, const RECT& suggested);
