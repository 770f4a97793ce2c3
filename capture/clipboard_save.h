#pragma once
#include "capture/copy_listening.h"
#include "platform/text.h"

// What a click on the paste button saves: the clipboard's text goes into
// folder + "\" + name + ".txt", where `name` is the one the user typed when
// `nameTyped`, otherwise the click's local time in calendar words
// (FormatDateTime). The clipboard is read only here, so a name asked for in
// an input box is asked for first. A typed name holding a colon or naming a
// device saves nothing. A typed name that exists is replaced; a time name
// that exists with other bytes gives the next free numbered copy instead
// (see SaveAsNewCopy), and none when the name or a copy holds the text.
// A copy the listener heard (`heard`, with a time name) is saved the same
// way, but only when its text is new to `heard` and not empty; a clipboard
// without text then writes nothing.
void SaveClipboard(const Text& folder, const Text& name, bool nameTyped, HeardCopies* heard = nullptr);
