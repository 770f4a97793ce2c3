#pragma once
// A small notice beside a window, like a balloon tip: a bold title over a
// few lines of text. It takes neither the focus nor the activation, makes no
// sound, goes by itself after a while or at a click, and a new notice takes
// the place of one still shown.
#include <windows.h>

#include "platform/text.h"

// Shows the notice below `anchor` (above it where the screen ends), for
// `showMs` milliseconds. Its window text is the title and the text, one line
// after the other, for screen readers and for the tests. A left click on it
// shows `shownOnClick`, where given, in Explorer: its folder, the file selected.
void ShowNotice(HWND anchor, const Text& title, const Text& text, UINT showMs, const Text& shownOnClick = Text());
