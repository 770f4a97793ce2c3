#pragma once
#include "platform/window_layout.h"

// The small green window: the paste button, the two check boxes, the opacity
// slider, the hidden settings menu and the mode that saves every copy.
const WindowLayout& MainWindowLayout();
