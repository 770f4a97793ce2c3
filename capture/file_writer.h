#pragma once
#include <windows.h>

#include "platform/text.h"

// Files of these kinds are never replaced or added to; a folder of that name
// neither.
constexpr DWORD kLeftAloneAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;

// Creates or replaces the file at `path` with exactly `data`. Never leaves a
// truncated file: a new file is removed again when writing fails, and an
// existing one is replaced only after the new bytes are complete and flushed
// in a temporary file beside it (so a replace needs room for both copies and
// the right to create files in the folder). An existing file that is
// read-only, hidden, a system file or held open elsewhere is left alone.
// True on success; on failure GetLastError() gives the error of the step that
// failed (ERROR_ACCESS_DENIED for a file left alone by the rule above).
bool WriteBytesToFile(const Text& path, Bytes data);

// Creates the file at `path` with exactly `data` where nothing of that name
// exists; an existing file or folder is left alone. True when it was created;
// on failure GetLastError() gives why.
bool WriteBytesToNewFile(const Text& path, Bytes data);

// Writes all of `data` at the file pointer of `file`, in pieces of at most
// 1 MB. True when every byte was written; on failure GetLastError() says why.
bool WriteAll(HANDLE file, Bytes data);
