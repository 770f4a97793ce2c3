#pragma once
// The main window's place and opacity as the user left them: keys
// WindowLeft, WindowTop and Opacity of section Set in Set.dat. The place is
// the window's top-left corner in screen pixels, which a change of display
// scale leaves where it was (the window is fitted back onto its monitor
// where a larger scale makes it stick out).
#include <windows.h>

#include <optional>

#include "config/save_directory.h"
#include "platform/text.h"

// An alpha too low to see or click the window: a kept opacity below it comes
// back as this, or the window would be lost at every start.
constexpr int kLowestKeptOpacity = 40;

// The kept place, or nothing without both keys holding whole numbers.
std::optional<POINT> LoadWindowPlace(const Text& folder = RunDirectory());
SettingWrite StoreWindowPlace(POINT topLeft, const Text& folder = RunDirectory());

// The kept opacity, raised to kLowestKeptOpacity, or nothing without a whole
// number from 0 to 255.
std::optional<int> LoadOpacity(const Text& folder = RunDirectory());
SettingWrite StoreOpacity(int alpha, const Text& folder = RunDirectory());
