#pragma once
#include <windows.h>

#include <cstddef>
#include <string>

#include "config/file_format.h"
#include "platform/text.h"

// What the clipboard held for a save.
enum class ClipboardText {
    Read,     // its text, possibly empty
    Absent,   // no text at all: nothing, a picture, copied files
    Unknown,  // it stayed busy, or its text could not be locked or converted
    Private,  // its program marked the copy as not to be recorded; nothing was read
    TooLarge, // the memory left cannot hold a copy of it, or its file's bytes
};

// A picture copied out of the clipboard as it was there, for a clipboard
// without text.
struct ClipboardPicture {
    enum class Kind {
        None,      // no picture either
        Png,       // `bytes` are what a program put there as "PNG"
        Dib,       // `bytes` are a device-independent bitmap: header, masks, palette, rows
        TooLarge,  // the memory left cannot hold a copy of it
    };
    Kind kind = Kind::None;
    Text bytes;
};

// Whether a copy marked as private (capture/privacy_marks) is read: a click
// or the hot key is the user's own request, a heard copy is not.
enum class PrivacyMarks { Ignored, Honoured };

// Reads the clipboard's text up to its first zero into `text` as the bytes a
// file should hold in `format` (FileBytesOfUnicode); `text` is left empty
// unless the result is Read. Text put there as CF_TEXT gives exactly its
// bytes where the encoding is Auto, otherwise its characters read in the ANSI
// code page; either with the line ends `format` asks for.
// Another program holding the
// clipboard is waited for a few tries. The clipboard is closed before
// anything is converted, and whatever the result; `size` gets the text's size
// in bytes on the clipboard.
// `opener` is the window the clipboard is opened with: the program's hidden
// owner window when none is given. Where there is no text (Absent) and
// `picture` is given, the picture there is copied out into it in the same
// opening: "PNG" data first, else the bitmap with the richest header, a
// device-dependent bitmap being turned into a 32-bit DIB. Where
// `ownerSkipped` is given and says so of the clipboard's owner window,
// nothing is read and the copy counts as marked private.
ClipboardText ReadClipboardText(Text& text, FileFormat format = {}, PrivacyMarks marks = PrivacyMarks::Ignored,
                                std::size_t* size = nullptr, HWND opener = nullptr,
                                ClipboardPicture* picture = nullptr, bool (*ownerSkipped)(HWND owner) = nullptr);

// A reading of the clipboard's text, as ReadClipboardText gives it.
struct ClipboardRead {
    ClipboardText result = ClipboardText::Absent;
    Text text;
    FileFormat format;  // the bytes' encoding and line ends
    std::size_t size = 0;
    ClipboardPicture picture;
};

// The clipboard's text as Unicode, at most its first `units` UTF-16 units, for
// a glance at how it begins; empty when there is none or the clipboard is busy,
// and for a copy marked as private: the glance shows on the screen.
std::wstring ClipboardTextStart(std::size_t units);
