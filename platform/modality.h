// Modal windows: while one is open every other parentless program window is
// disabled.
#pragma once
#include "platform/window_layout.h"

// Shows the layout's window modally: every other parentless program window
// is disabled until it has gone. Returns after its destruction; false when it
// could not be created.
bool RunModalWindow(const WindowLayout& layout);
