#pragma once
#include <windows.h>

#include "capture/clipboard.h"
#include "capture/copy_listening.h"
#include "capture/date_time.h"
#include "platform/text.h"

// What became of a save.
enum class SaveResult {
    Written,       // `path` now holds the clipboard's text
    AlreadySaved,  // `path` held exactly that text already: nothing was written (time names)
    NothingToSave, // no text, and a file of that name exists: it stays as it was; or a heard copy not wanted
    Failed,        // nothing was written, for `failure`
};

// Why a save failed, in the terms the user can act on.
enum class SaveFailure {
    None,
    NameRefused,     // a typed name with a colon or a device name
    ClipboardBusy,   // another program kept the clipboard, or its text could not be read
    FolderMissing,   // the folder (or a folder of the path) does not exist
    FolderNotInCodePage,  // the folder's path lost a character the ANSI code page lacks ('?')
    DiskFull,
    ReadOnly,        // a read-only file has the name
    HiddenOrSystem,  // a hidden or system file has the name
    FolderInTheWay,  // a folder has the name
    InUse,           // another program has the file open
    AccessDenied,    // no right to write there
    NameUnusable,    // the system refuses the name (\ / : * ? " < > |, too long)
    TooManyCopies,   // every numbered copy of a time name is taken
    UnknownEncoding, // the collecting file has a byte-order mark the program does not write
    NotConvertible,  // the collecting file must become UTF-8 for the text, and holds bytes the code page lacks
    TooLarge,        // the memory left cannot hold the text (`textBytes`) or its file's bytes
    PictureCut,      // a picture's header tells of more bytes than its data holds
    PictureBadSize,  // a picture's width or height is zero, negative or beyond any screen
    PictureUnknownFormat,  // a picture's bit count or compression is none that copying programs use
    PictureNotPng,   // data put there as "PNG" is no PNG
    PictureTooLarge, // the memory left cannot hold the picture's pixels or its file's bytes
    PictureNotEncoded,  // Windows' imaging component could not make the PNG; `error` has its code
    Other,           // `error` says what
};

struct SaveOutcome {
    SaveResult result = SaveResult::Failed;
    Text path;  // the file meant, also when nothing was written
    SaveFailure failure = SaveFailure::None;
    DWORD error = 0;  // the system's error code behind a failure, where there is one
    std::size_t textBytes = 0;  // the clipboard text's size, for TooLarge
};

// The failure that a system error `error` of a write to a path means, where
// `attributes` are what GetFileAttributesA reports for that path.
SaveFailure FailureOfWrite(DWORD error, DWORD attributes);

// What a click on the paste button saves: the clipboard's text goes into
// folder + "\" + name + ".txt", where `name` is the one the user typed when
// `nameTyped`, otherwise one the program chose: a local time in calendar
// words (FormatDateTime), the click's or when a caught copy was made, or a
// proposed name taken as it stood. The clipboard is read only here, so a name
// asked for in an input box is asked for first. A clipboard with a picture
// and no text saves the picture in folder + "\" + name + ".png" the same way
// (a heard copy's picture is not saved); a picture that cannot be read saves
// nothing and says why. A typed name holding a colon or naming a device saves
// nothing. A typed name that exists is replaced; a chosen name that exists
// with other bytes gives the next free numbered copy instead (see
// SaveAsNewCopy), and none when the name or a copy holds the text. A copy the
// listener heard (`heard`, with a time name) is saved the same way, but only
// when its text is new to `heard` and not empty; a clipboard without text
// then writes nothing, and one whose program marked the copy private is not
// read at all. Such a copy not worth a file is NothingToSave. A copy read
// already, as the copy catcher reads each (`caught`), is saved without
// reading the clipboard again; its text is moved out.
SaveOutcome SaveClipboard(const Text& folder, const Text& name, bool nameTyped, HeardCopies* heard = nullptr,
                          ClipboardRead* caught = nullptr);

// What a save adds while every save collects into one file: the clipboard's
// text goes at the end of folder + "\" + name + ".txt" for a typed name, or
// of the day's file, named by the date of `when` in calendar words, under a
// line with the time `when` (capture/collecting_file): the save's, or the
// copy's for a caught one. Nothing is added where the file's last entry
// holds that text already (AlreadySaved), nor for a clipboard without text.
// Names and heard copies are taken as SaveClipboard takes them.
SaveOutcome CollectClipboard(const Text& folder, const Text& name, bool nameTyped, DateTime when,
                             HeardCopies* heard = nullptr, ClipboardRead* caught = nullptr);
