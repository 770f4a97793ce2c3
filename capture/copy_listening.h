#pragma once
// The decisions of the mode that saves every copy: which clipboard changes
// make one copy, and which copies are worth a file.
#include <windows.h>

#include <string>

#include "capture/numbered_copy.h"
#include "platform/text.h"

// Many programs put the clipboard several times for one copy (one format
// after another, delayed rendering). Changes close together are one copy,
// read once they have paused for kQuietMs, and never later than
// kLongestBurstMs after the first, so that a program that keeps changing the
// clipboard is still heard. Distinct copies a person makes are further apart.
class CopyBurst {
public:
    static constexpr unsigned kQuietMs = 50;
    static constexpr unsigned kLongestBurstMs = 100;

    // A change at `now` (milliseconds): how long from now to wait before the
    // copy is read.
    unsigned Changed(ULONGLONG now);
    // The copy has been read: the next change begins a new one.
    void Read() { open_ = false; }
    // A change was heard and its copy not yet read.
    bool Open() const { return open_; }

private:
    bool open_ = false;
    ULONGLONG start_ = 0;
};

// The text the mode saved last, so that copying it again saves nothing.
class HeardCopies {
public:
    // An empty text holds nothing to keep.
    bool Wanted(const Text& text) const { return !text.empty() && text != last_; }
    // Remembers the text when the save left it on the disk (written, or
    // found there already). After a failed save the same text copied again
    // is tried again.
    void Saved(CopySave outcome, Text&& text);

private:
    Text last_;
};

// Whether a copied text, as the bytes of its file (UTF-8 where `utf8` says
// so, after a byte-order mark or where the ANSI code page is UTF-8, else the
// ANSI code page), is worth a file: it has at least `shortest` characters,
// line ends not counted (a line copied whole brings its own) and a character
// beyond the 16-bit range (an emoji) counted once, and it holds more than
// blanks (spaces, tabs, line ends, the ideographic space and the other
// characters Windows calls space).
bool TextWorthKeeping(const Text& bytes, bool utf8, unsigned shortest);

// Whether the file name of the program file at `path` is one of those in
// `list`, names separated by ';' or '；', each without the blanks around it
// (spaces, tabs, ideographic spaces), in any letter case. An empty path, a
// program not known, is in no list.
bool ProgramInList(const std::wstring& list, const std::wstring& path);
