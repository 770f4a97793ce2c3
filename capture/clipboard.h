#pragma once
#include <windows.h>

#include <cstddef>
#include <string>

#include "platform/text.h"

// What the clipboard held for a save.
enum class ClipboardText {
    Read,     // its text, possibly empty
    Absent,   // no text at all: nothing, a picture, copied files
    Unknown,  // it stayed busy, or its text could not be locked or converted
    Private,  // its program marked the copy as not to be recorded; nothing was read
    TooLarge, // the memory left cannot hold a copy of it, or its file's bytes
};

// Whether a copy marked as private (capture/privacy_marks) is read: a click
// or the hot key is the user's own request, a heard copy is not.
enum class PrivacyMarks { Ignored, Honoured };

// Reads the clipboard's text up to its first zero into `text` as the bytes a
// file should hold; `text` is left empty unless the result is Read. Text put
// there as CF_TEXT gives exactly its bytes. Text put there as Unicode gives
// its bytes in the ANSI code page, or UTF-8 with a byte-order mark when that
// code page lacks one of its characters. Another program holding the
// clipboard is waited for a few tries. The clipboard is closed before
// anything is converted, and whatever the result; `size` gets the text's size
// in bytes on the clipboard.
// `opener` is the window the clipboard is opened with: the program's hidden
// owner window when none is given.
ClipboardText ReadClipboardText(Text& text, PrivacyMarks marks = PrivacyMarks::Ignored, std::size_t* size = nullptr,
                                HWND opener = nullptr);

// A reading of the clipboard's text, as ReadClipboardText gives it.
struct ClipboardRead {
    ClipboardText result = ClipboardText::Absent;
    Text text;
    std::size_t size = 0;
};

// The clipboard's text as Unicode, at most its first `units` UTF-16 units, for
// a glance at how it begins; empty when there is none or the clipboard is busy,
// and for a copy marked as private: the glance shows on the screen.
std::wstring ClipboardTextStart(std::size_t units);
