#pragma once
#include <windows.h>

// Labels are child windows of the class "ClipToTextLabel" that paint their own
// text: black, one line, left-aligned, vertically centred, on the button face.
// With this style a label is a group's frame instead, its text the title on
// the frame's top edge; the controls of the group lie above it in the z-order.
// It paints its whole area, as its window clips the window's own background.
constexpr DWORD kLabelFramesGroup = 0x0001;

void RegisterLabelClass(HINSTANCE instance);
