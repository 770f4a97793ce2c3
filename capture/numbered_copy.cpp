#include "capture/numbered_copy.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "capture/file_writer.h"

// The walk is bounded. Each save starts again at the name itself, so the
// k-th copy within one second costs k looks into the folder, and the save runs
// inside the click while the window waits. A person makes a few saves a
// second and a tool that clicks for them needs a clipboard change between two
// saves of different texts, so a thousand copies of one second are beyond any
// real use; but a folder that reports every name as taken (a misbehaving
// network share, say) must not hold the window for ever. A walk over a
// thousand taken names took 0.14-0.18 s under Wine (2026-12-12). Past the
// limit nothing is written, as on a full disk.

namespace {

// Existing files are compared in pieces of this size, so a large text is not
// held twice in memory.
constexpr std::size_t kPieceSize = 64 << 10;

// True when the file at `path` holds exactly `data`. A file that cannot be
// opened for reading, or that another program has open for writing (it is
// not shared for writing here), does not.
bool HoldsExactly(const Text& path, Bytes data)
{
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    bool same = GetFileSizeEx(file, &size) && static_cast<ULONGLONG>(size.QuadPart) == data.size;
    std::string piece(same ? std::min(data.size, kPieceSize) : 0, '\0');
    for (std::size_t done = 0; same && done < data.size;) {
        const DWORD want = static_cast<DWORD>(std::min(data.size - done, kPieceSize));
        DWORD got = 0;
        same = ReadFile(file, piece.data(), want, &got, nullptr) && got > 0 &&
               std::memcmp(piece.data(), data.data + done, got) == 0;
        done += got;
    }
    CloseHandle(file);
    return same;
}

enum class Found { Nothing, SameBytes, OtherBytes };

// What is at a copy's path after a create there failed. A name that cannot
// even be looked at counts as free, so that the walk stops there.
Found WhatIsAt(const Text& path, Bytes data)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Found::Nothing;
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Found::OtherBytes;
    return HoldsExactly(path, data) ? Found::SameBytes : Found::OtherBytes;
}

}  // namespace

Text NumberedCopyPath(const Text& stem, unsigned n, const char* extension)
{
    // Appended in place: each `+` made a string of its own.
    Text path = stem;
    if (n > 1) path.append(" (").append(Decimal(n).c_str()).append(")");
    path.append(extension);
    return path;
}

CopySaveResult SaveAsNewCopy(const Text& stem, Bytes data, unsigned maxCopies, const char* extension)
{
    for (unsigned n = 1; n <= maxCopies; ++n) {
        const Text path = NumberedCopyPath(stem, n, extension);
        if (WriteBytesToNewFile(path, data)) return {CopySave::Written, n};
        const DWORD why = GetLastError();
        switch (WhatIsAt(path, data)) {
        case Found::SameBytes:
            return {CopySave::AlreadySaved, n};
        case Found::OtherBytes:
            break;  // taken: on to the next copy
        case Found::Nothing:
            // The name is free and still could not be written: the folder
            // refuses, and would refuse the next name as well.
            SetLastError(why);
            return {CopySave::Refused, n};
        }
    }
    return {CopySave::AllTaken, maxCopies};
}

Text FirstFreeCopyName(const Text& folder, const Text& name, unsigned maxCopies)
{
    Text stem = folder;
    stem.append("\\").append(name.c_str());
    for (unsigned n = 1; n <= maxCopies; ++n) {
        // A name that cannot be looked at counts as free, as in the walk
        // above: the save under it then tells why it failed.
        if (GetFileAttributesA(NumberedCopyPath(stem, n).c_str()) == INVALID_FILE_ATTRIBUTES)
            return NumberedCopyPath(name, n, "");
    }
    return Text();
}
