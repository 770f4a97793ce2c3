#pragma once
// The file that collects texts (追加到同一文件): each text is added at its
// end as an entry, a line with the time of the save and then the text, after
// a blank line, in the encoding the file already has.
#include <windows.h>

#include <string>

#include "config/file_format.h"
#include "platform/text.h"

// How a file's text is encoded, as told by its byte-order mark or by its
// first bytes beyond ASCII.
enum class FileEncoding {
    Empty,     // no text yet (nothing, or a byte-order mark alone): a new file's rules
    Ansi,      // the ANSI code page (936), ASCII alone included
    Utf8,      // UTF-8 without a byte-order mark, as Notepad writes it
    Utf8Bom,
    Utf16Le,   // with its byte-order mark
    Unknown,   // another byte-order mark (UTF-16 BE, UTF-32): left alone
};

// How much of a file's start is read first to tell its encoding. A file
// whose first byte beyond ASCII comes later is read on until it, however far
// in, and the text from there tells.
constexpr std::size_t kEncodingSampleSize = 4096;

// The encoding of a file that starts with `start` (a sample of it; `whole`
// when that is the whole file). Non-ASCII bytes that are valid UTF-8 make
// UTF-8; a sequence cut off by the sample's end counts as valid unless the
// sample is the whole file.
FileEncoding EncodingOfStart(Bytes start, bool whole);

// True for a line that a save's time would give: calendar words such as
// 2024年3月5日9时7分3秒, with the trailing zero fields left out.
bool IsTimeLine(const std::wstring& line);

// What became of an entry.
enum class Collected {
    Added,
    AlreadyLast,  // the file's last entry holds that text: nothing was added
    Failed,       // the file is as it was; GetLastError() says why
};

// Adds `text` to the end of the file at `path` under the line `time`,
// creating the file when there is none, in `format`'s encoding (a new or
// empty file only) and with its line ends: the time line and the blank line
// before an entry end with LF alone for Lf, else with CR LF (the text's own
// line ends are as given). The file keeps its encoding; a text
// that its code page cannot hold turns it once into UTF-8 with a byte-order
// mark, every character kept, rewritten while the file stays held; a file
// whose bytes would not come back the same from UTF-8 (a GB18030 four-byte
// character, a byte invalid in the code page) is left alone instead
// (ERROR_NO_UNICODE_TRANSLATION). Otherwise only the file's start (up to its
// first byte beyond ASCII) and the bytes a last entry like this one would
// take are read. A failed write gives the file back its old bytes. A file
// another program has open, and a read-only, hidden or system file, are left
// alone (ERROR_SHARING_VIOLATION, ERROR_ACCESS_DENIED); so is every file when
// the memory left cannot hold the entry (ERROR_NOT_ENOUGH_MEMORY).
Collected CollectIntoFile(const Text& path, const std::wstring& time, const std::wstring& text,
                          FileFormat format = {});
