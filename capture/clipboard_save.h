#pragma once
#include <windows.h>

#include "platform/text.h"

// What a click on the paste button does: the clipboard's text goes into
// SaveDirectory + "\" + name + ".txt", the name typed into an input box owned
// by `owner` when `nameByUser`, otherwise the local time in calendar words.
// A cancelled input box, or a typed name holding a colon or naming a
// device, saves nothing. A typed name that exists is replaced; a time name
// that exists with other bytes gives the next free numbered copy instead
// (see SaveAsNewCopy), and none when the name or a copy holds the text.
void SaveClipboard(HWND owner, bool nameByUser);
