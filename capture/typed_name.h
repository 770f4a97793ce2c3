#pragma once
// Which names typed into the input box a save may use.
#include <string>

#include "platform/text.h"

// False for a name that would hide or lose the text although the save looks
// successful: one holding a colon (NTFS takes "a:b" for the stream b of the
// file a) or one whose file name is a device (CON, PRN, AUX, NUL, COM1-COM9,
// LPT1-LPT9, in any case, as the part before the first dot with trailing
// blanks removed: "con", "NUL.log", "com1 .backup"). The name is read
// character by character in the ANSI code page, so the second byte of a
// double-byte character is never taken for a backslash or a dot.
bool IsSafeTypedName(const Text& name);

// True for a name that holds nothing but blanks (spaces, tabs, the
// ideographic space), or nothing at all: it would save as ".txt", a file
// the user never named.
bool IsBlankTypedName(const Text& name);

// How many characters of a text's first line are proposed as a name, so that
// Explorer's icon views show the name whole on two lines.
constexpr std::size_t kProposedNameLength = 40;

// The name proposed for `text` in the input box: its first line that is not
// blank, with each run of blanks, control characters and characters a file
// name cannot hold (\ / : * ? " < > |) made one space, characters the ANSI
// code page lacks left out, cut to kProposedNameLength characters, without
// blanks and dots at the ends (Windows drops them from a name). Empty for a
// line without letters or digits, and for one that IsSafeTypedName refuses.
Text ProposedName(const std::wstring& text);
