// Adding an entry to the end of the collecting file in its own encoding, and
// cutting it back when the write fails.
#include "capture/collecting_file.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>

#include "capture/file_writer.h"
#include "capture/text_encoding.h"
#include "platform/memory.h"
#include "platform/write_guard.h"

namespace {

// Room for a time line before a last entry: 9999年12月31日23时59分59秒 and
// its line break take at most 48 bytes in any of the encodings.
constexpr std::size_t kTimeLineRoom = 64;

const char kUtf8Mark[] = "\xEF\xBB\xBF";

bool StartsWith(Bytes b, const char* mark, std::size_t size)
{
    return b.size >= size && std::memcmp(b.data, mark, size) == 0;
}

// How many of the bytes come before the first one beyond ASCII.
std::size_t AsciiBefore(const char* bytes, std::size_t size)
{
    std::size_t ascii = 0;
    while (ascii < size && (bytes[ascii] & 0x80) == 0) ++ascii;
    return ascii;
}

enum class Step { Done, AlreadyLast, Failed, Convert };

// Appends `wide` to `bytes` in `encoding`: Convert where a character has no
// exact form in the ANSI code page, Failed (ERROR_NOT_ENOUGH_MEMORY) where the
// memory left cannot hold the bytes, which is never a reason to convert.
Step AppendEncoded(FileEncoding encoding, std::wstring_view wide, Text& bytes)
{
    if (encoding == FileEncoding::Utf16Le) {
        bytes.append(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
        return Step::Done;
    }
    // Only an ANSI code page other than UTF-8 reports loss.
    const bool ansi = encoding == FileEncoding::Ansi && GetACP() != CP_UTF8;
    BOOL lost = FALSE;
    if (!AppendInCodePage(ansi ? CP_ACP : CP_UTF8, wide.data(), wide.size(), bytes, ansi ? &lost : nullptr)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return Step::Failed;
    }
    return lost ? Step::Convert : Step::Done;
}

bool ReadAt(HANDLE file, ULONGLONG offset, std::size_t size, Text& bytes)
{
    if (!SizeWithinMemory(bytes, size)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) return false;
    for (std::size_t done = 0; done < size;) {
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(size - done, 1 << 20));
        DWORD got = 0;
        if (!ReadFile(file, bytes.data() + done, piece, &got, nullptr)) return false;
        if (got == 0) {
            SetLastError(ERROR_HANDLE_EOF);
            return false;
        }
        done += got;
    }
    return true;
}

// Writes `head` and then `text` at `at` and flushes them; on any failure the
// file from `at` on is given back its old bytes, `old`, and cut after them,
// and GetLastError() tells the first error.
bool WriteOrPutBack(HANDLE file, ULONGLONG at, Bytes head, Bytes text, Bytes old)
{
    const WriteGuard writing;
    LARGE_INTEGER from;
    from.QuadPart = static_cast<LONGLONG>(at);
    if (SetFilePointerEx(file, from, nullptr, FILE_BEGIN) && WriteAll(file, head) && WriteAll(file, text) &&
        FlushFileBuffers(file))
        return true;
    const DWORD why = GetLastError();
    SetFilePointerEx(file, from, nullptr, FILE_BEGIN);
    WriteAll(file, old);
    SetEndOfFile(file);
    FlushFileBuffers(file);
    SetLastError(why);
    return false;
}

// The size of a character unit in `encoding`.
std::size_t UnitOf(FileEncoding encoding) { return encoding == FileEncoding::Utf16Le ? 2 : 1; }

// The line break of an entry in `encoding`: CR LF, or LF alone where `lf`.
// Its last unit is the line feed.
Bytes LineBreak(FileEncoding encoding, bool lf)
{
    const Bytes crlf = encoding == FileEncoding::Utf16Le ? Bytes{"\r\0\n\0", 4} : Bytes{"\r\n", 2};
    const std::size_t unit = UnitOf(encoding);
    return lf ? Bytes{crlf.data + unit, unit} : crlf;
}

bool EndsWith(const char* end, Bytes bytes) { return std::memcmp(end - bytes.size, bytes.data, bytes.size) == 0; }

// True when `tail`, the file's last bytes, ends an entry that holds `text`
// (encoded): a time line, a line break (CR LF or LF alone, whichever line
// ends were chosen when it was written), then exactly those bytes.
// `fromStart` when `tail` begins right after the byte-order mark.
bool EndsWithEntryOf(const Text& tail, const Text& text, FileEncoding encoding, bool fromStart)
{
    const std::size_t unit = UnitOf(encoding);
    const Bytes crlf = LineBreak(encoding, false);
    const Bytes lineFeed{crlf.data + unit, unit}, carriageReturn{crlf.data, unit};
    if (tail.size() < unit + text.size()) return false;
    const char* lineEnd = tail.data() + tail.size() - text.size();
    if (!EndsWith(tail.data() + tail.size(), BytesOf(text)) || !EndsWith(lineEnd, lineFeed)) return false;
    lineEnd -= unit;
    if (lineEnd >= tail.data() + unit && EndsWith(lineEnd, carriageReturn)) lineEnd -= unit;
    const char* lineStart = lineEnd;
    while (lineStart >= tail.data() + unit && !EndsWith(lineStart, lineFeed)) lineStart -= unit;
    if (lineStart < tail.data() + unit && !fromStart) return false;  // the line goes on before what was read
    std::wstring line;
    if (encoding == FileEncoding::Utf16Le)
        line.assign(reinterpret_cast<const wchar_t*>(lineStart), static_cast<std::size_t>(lineEnd - lineStart) / 2);
    else if (!WideOfBytes(encoding == FileEncoding::Ansi ? CP_ACP : CP_UTF8, lineStart,
                          static_cast<std::size_t>(lineEnd - lineStart), line))
        return false;
    return IsTimeLine(line);
}

// The encoding of the open `file`, as EncodingOfStart tells it from a piece
// whose first half holds the file's first byte beyond ASCII (or that ends
// the file), so that at least half a piece of text from there decides. The
// first piece is kEncodingSampleSize bytes; a long run of ASCII is read on
// in pieces of 64 KB, each from the last ASCII byte seen, so that none
// starts with what could look like a byte-order mark.
bool EncodingOfFile(HANDLE file, ULONGLONG size, FileEncoding& encoding)
{
    Text sample;
    for (ULONGLONG at = 0;;) {
        const auto piece = static_cast<std::size_t>(std::min<ULONGLONG>(size - at, at ? 64 << 10 : kEncodingSampleSize));
        if (!ReadAt(file, at, piece, sample)) return false;
        const bool toEnd = at + piece == size;
        const std::size_t ascii = AsciiBefore(sample.data(), piece);
        if (toEnd || ascii < piece / 2) {
            encoding = EncodingOfStart(BytesOf(sample), toEnd);
            return true;
        }
        at += ascii - 1;
    }
}

// Adds the entry to the open `file`, unless its code page cannot hold it.
Step CollectIntoOpenFile(HANDLE file, ULONGLONG size, const std::wstring& time, const std::wstring& text,
                         FileFormat format)
{
    FileEncoding encoding;
    if (!EncodingOfFile(file, size, encoding)) return Step::Failed;
    if (encoding == FileEncoding::Unknown) {
        SetLastError(ERROR_UNSUPPORTED_TYPE);
        return Step::Failed;
    }
    Text head;
    Text encoded;
    const bool empty = encoding == FileEncoding::Empty;
    if (empty)
        encoding = format.encoding == EncodingChoice::Utf8      ? FileEncoding::Utf8
                   : format.encoding == EncodingChoice::Utf8Bom ? FileEncoding::Utf8Bom
                                                                : FileEncoding::Ansi;
    Step step = AppendEncoded(encoding, text, encoded);
    if (empty && step == Step::Done) {
        Text timeLine;
        step = AppendEncoded(encoding, time, timeLine);
    }
    if (empty && step == Step::Convert) {
        // What a new file would hold for Auto: the ANSI code page where it
        // holds the text and its time line (a code page without 年月日时分秒
        // holds no time line), otherwise UTF-8 after a byte-order mark.
        encoding = FileEncoding::Utf8Bom;
        encoded.clear();
        step = AppendEncoded(encoding, text, encoded);
    }
    if (empty && encoding == FileEncoding::Utf8Bom) head.append(kUtf8Mark, 3);
    if (step != Step::Done) return step;
    const Bytes lineBreak = LineBreak(encoding, format.lineEnds == LineEndChoice::Lf);
    const std::size_t unit = UnitOf(encoding);
    const std::size_t mark = encoding == FileEncoding::Utf8Bom ? 3 : unit == 2 ? 2 : 0;
    if (size > mark) {
        // The last entry's text and the time line before it, if the file
        // ends with one: never more than such an entry takes, in whole units.
        const std::size_t want =
            static_cast<std::size_t>(std::min<ULONGLONG>(size - mark, encoded.size() + kTimeLineRoom)) / unit * unit;
        Text tail;
        if (!ReadAt(file, size - want, want, tail)) return Step::Failed;
        if (EndsWithEntryOf(tail, encoded, encoding, want == size - mark)) return Step::AlreadyLast;
        // One blank line between entries, also after a text that ended its line.
        head.append(lineBreak.data, lineBreak.size);
        if (tail.size() < unit ||
            !EndsWith(tail.data() + tail.size(), Bytes{lineBreak.data + lineBreak.size - unit, unit}))
            head.append(lineBreak.data, lineBreak.size);
    }
    step = AppendEncoded(encoding, time, head);
    if (step != Step::Done) return step;
    head.append(lineBreak.data, lineBreak.size);
    return WriteOrPutBack(file, size, BytesOf(head), BytesOf(encoded), Bytes{nullptr, 0}) ? Step::Done : Step::Failed;
}

// A code-page file that cannot hold the entry becomes UTF-8 with a
// byte-order mark, once, every character kept: only where its bytes decode
// strictly and come back the same. Any other file (a GB18030 four-byte
// character, a byte invalid in the code page) stays as it is, with
// ERROR_NO_UNICODE_TRANSLATION. The new bytes are written through `file`,
// still held without sharing: ReplaceFile and MoveFileEx cannot replace a
// file held so, and letting go of it first would let another program in
// between. The old bytes are kept to be put back if a write fails; the new
// ones are longer, so nothing of the old is left after them.
Step ConvertAndCollect(HANDLE file, ULONGLONG size, const std::wstring& time, const std::wstring& text, bool lf)
{
    if (size > static_cast<ULONGLONG>(INT_MAX)) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        return Step::Failed;
    }
    Text old, bytes;
    std::wstring all;
    if (!ReadAt(file, 0, static_cast<std::size_t>(size), old) ||
        !WideOfBytes(CP_ACP, old.data(), old.size(), all, MB_ERR_INVALID_CHARS))
        return Step::Failed;
    Step step = AppendEncoded(FileEncoding::Ansi, all, bytes);
    // A character lost on the way back also shows as bytes that differ.
    if (step != Step::Failed && bytes != old) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return Step::Failed;
    }
    // Given back first: the memory goes to the UTF-8 bytes.
    Text(kUtf8Mark, 3).swap(bytes);
    // Separated from what the file held as an entry is.
    const std::wstring_view lineBreak = lf ? L"\n" : L"\r\n";
    const std::wstring_view pieces[] = {all, all.empty() ? L"" : all.back() == L'\n' ? lineBreak : lf ? L"\n\n" : L"\r\n\r\n",
                                        time, lineBreak, text};
    for (const std::wstring_view piece : pieces)
        if (step == Step::Done) step = AppendEncoded(FileEncoding::Utf8, piece, bytes);
    std::wstring().swap(all);
    if (step != Step::Done) return step;
    return WriteOrPutBack(file, 0, BytesOf(bytes), Bytes{nullptr, 0}, BytesOf(old)) ? Step::Done : Step::Failed;
}

}  // namespace

FileEncoding EncodingOfStart(Bytes start, bool whole)
{
    if (StartsWith(start, kUtf8Mark, 3)) return FileEncoding::Utf8Bom;
    if (StartsWith(start, "\0\0\xFE\xFF", 4) || StartsWith(start, "\xFF\xFE\0\0", 4) ||
        StartsWith(start, "\xFE\xFF", 2))
        return FileEncoding::Unknown;
    if (StartsWith(start, "\xFF\xFE", 2)) return FileEncoding::Utf16Le;
    if (start.size == 0) return FileEncoding::Empty;
    const auto* bytes = reinterpret_cast<const unsigned char*>(start.data);
    std::size_t size = start.size;
    if (!whole) {
        // A character cut by the sample's end: its lead byte and what follows
        // are left out, at most three bytes.
        std::size_t lead = size;
        while (lead > 0 && size - lead < 3 && (bytes[lead - 1] & 0xC0) == 0x80) --lead;
        if (lead > 0 && bytes[lead - 1] >= 0xC0) size = lead - 1;
    }
    // Bytes beyond ASCII that the converter takes as UTF-8: it refuses a bad
    // sequence, an overlong form, a surrogate.
    return AsciiBefore(start.data, size) < size &&
                   MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, start.data, static_cast<int>(size), nullptr, 0) > 0
               ? FileEncoding::Utf8
               : FileEncoding::Ansi;
}

bool IsTimeLine(const std::wstring& line)
{
    // Digits before each of 年 月 日, then before 时, 分 and 秒 as far as they go.
    static const wchar_t kUnits[] = L"年月日时分秒";
    std::size_t at = 0, unit = 0;
    while (at < line.size()) {
        const std::size_t digits = at;
        while (at < line.size() && line[at] >= L'0' && line[at] <= L'9') ++at;
        if (unit == 6 || at == digits || at - digits > 4 || at == line.size() || line[at] != kUnits[unit]) return false;
        ++at;
        ++unit;
    }
    return unit >= 3;
}

Collected CollectIntoFile(const Text& path, const std::wstring& time, const std::wstring& text, FileFormat format)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kLeftAloneAttributes)) {
        SetLastError(ERROR_ACCESS_DENIED);  // what Windows answers for such a file
        return Collected::Failed;
    }
    // No sharing: a file another program has open is not appended to, and
    // none can open it while the entry is written.
    const HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Collected::Failed;
    const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
    LARGE_INTEGER length{};
    Step step = GetFileSizeEx(file, &length) ? Step::Done : Step::Failed;
    const auto size = static_cast<ULONGLONG>(length.QuadPart);
    if (step == Step::Done) step = CollectIntoOpenFile(file, size, time, text, format);
    if (step == Step::Convert) step = ConvertAndCollect(file, size, time, text, format.lineEnds == LineEndChoice::Lf);
    const DWORD why = GetLastError();
    CloseHandle(file);
    if (step == Step::Failed) {
        // A file made for the entry goes again.
        if (created) DeleteFileA(path.c_str());
        SetLastError(why);
        return Collected::Failed;
    }
    return step == Step::AlreadyLast ? Collected::AlreadyLast : Collected::Added;
}
