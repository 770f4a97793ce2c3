#pragma once
// Where a time-named save goes when its name is taken: to a numbered copy,
// named as Explorer names copies; and which copy's name a proposed name takes.
#include "platform/text.h"

// The path of copy `n` of the file `stem`.txt: `stem`.txt itself for n = 1,
// `stem` (n).txt from n = 2 on; with another extension, or none for the
// copy's name alone, the same.
Text NumberedCopyPath(const Text& stem, unsigned n, const char* extension = ".txt");

// How many copies a save looks at before it gives up (why: numbered_copy.cpp).
constexpr unsigned kMaxCopies = 1000;

// The first of `name`, `name` (2), `name` (3), ... up to `maxCopies` that
// names no file (nor folder) in `folder` once ".txt" is added, or empty when
// each does: a name proposed to the user must not replace a file unasked.
Text FirstFreeCopyName(const Text& folder, const Text& name, unsigned maxCopies = kMaxCopies);

enum class CopySave {
    Written,       // copy `copy` was free and now holds the bytes
    AlreadySaved,  // copy `copy` holds exactly these bytes already: nothing was written
    Refused,       // copy `copy` is free but could not be written (a missing or full folder, no right to
                   // write, a path too long): nothing was written, and no later copy was tried;
                   // GetLastError() gives the writer's error
    AllTaken,      // every copy up to the limit holds other bytes: nothing was written
};

struct CopySaveResult {
    CopySave outcome;
    unsigned copy;  // the copy the walk ended at (the limit for AllTaken)
    bool operator==(const CopySaveResult&) const = default;
};

// Saves `data` in a new file under the first free one of NumberedCopyPath(
// `stem`, 1), (2), (3), ..., unless the name itself or a copy before that free
// one holds exactly `data`. A file that exists is never changed, whatever its
// attributes; one that cannot be read, or a folder of a copy's name, counts as
// holding other bytes. Copies are created only where nothing of that name
// exists, so a copy that another writer takes meanwhile is passed over, not
// overwritten.
// `extension` ends each name, as NumberedCopyPath's does.
CopySaveResult SaveAsNewCopy(const Text& stem, Bytes data, unsigned maxCopies = kMaxCopies,
                             const char* extension = ".txt");
