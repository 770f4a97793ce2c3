// The choice between the clipboard's ANSI and Unicode text, and the encoding
// of Unicode text for a file.
#include "capture/text_encoding.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "platform/memory.h"

namespace {

const char kUtf8ByteOrderMark[] = {'\xEF', '\xBB', '\xBF'};

// The first CR or LF from `at` on, or `end`: a word of bytes at a time, as
// long lines make most of a text.
std::size_t NextLineEnd(const char* text, std::size_t at, std::size_t end)
{
    using Word = std::size_t;
    constexpr Word ones = ~Word{0} / 0xFF, highs = ones * 0x80;
    for (Word word; at + sizeof word <= end; at += sizeof word) {
        std::memcpy(&word, text + at, sizeof word);
        // A byte of `x` is zero where the word has that character.
        const Word cr = word ^ (ones * '\r'), lf = word ^ (ones * '\n');
        if ((((cr - ones) & ~cr) | ((lf - ones) & ~lf)) & highs) break;
    }
    while (at < end && text[at] != '\r' && text[at] != '\n') ++at;
    return at;
}

bool IsLone(const WCHAR* text, std::size_t i, std::size_t length)
{
    return text[i] == '\r' ? i + 1 == length || text[i + 1] != '\n' : text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
}

bool IsLone(const char* text, std::size_t i, std::size_t length)
{
    return text[i] == '\r' ? i + 1 == length || text[i + 1] != '\n' : i == 0 || text[i - 1] != '\r';
}

// Whether the eight bytes from `at` are all ASCII.
bool AsciiWord(const char* at)
{
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return (word & 0x8080808080808080) == 0;
}

// `text` of the ANSI code page as UTF-8 after the bytes `bytes` holds (a
// mark), with `room` more bytes for line ends, into room made once for 1.5
// bytes a byte, which a character of two bytes takes at most. ASCII, the same
// in both, is copied as it is from a character's start; the rest goes a piece
// at a time through a UTF-16 buffer small enough to stay in the cache, up to a
// character's end followed by a word of ASCII: a trail byte may be in the
// ASCII range. False where the code page has longer characters, where the
// text needs more (a single byte beyond ASCII, such as 0x80 for the euro
// sign, takes three), or where the memory left cannot hold the room.
bool AppendUtf8OfAnsi(const Text& text, Text& bytes, std::size_t room)
{
    constexpr std::size_t kPiece = 8192;
    CPINFO info;
    const std::size_t size = text.size();
    std::size_t out = bytes.size();
    if (!GetCPInfo(CP_ACP, &info) || info.MaxCharSize > 2 || !SizeWithinMemory(bytes, out + size + size / 2 + 3 + room))
        return false;
    bool lead[256] = {};
    // At most six ranges, each in order, ended by a pair of zeros where fewer.
    for (const BYTE* range = info.LeadByte; range < info.LeadByte + MAX_LEADBYTES && range[0] && range[1] >= range[0];
         range += 2)
        std::fill(lead + range[0], lead + range[1] + 1, true);
    const char* const data = text.data();
    std::wstring wide(kPiece, L'\0');  // too large for the stack the build allows a function
    for (std::size_t at = 0, end = 0; at < size; at = end) {
        while (end + 8 <= size && AsciiWord(data + end)) end += 8;
        while (end < size && static_cast<BYTE>(data[end]) < 0x80) ++end;
        if (end - at > bytes.size() - out) return false;
        std::memcpy(&bytes[out], data + at, end - at);
        out += end - at;
        // A lead byte takes the next byte with it, as the converter does; one
        // at the text's very end is converted alone, as in one call for the
        // whole text.
        for (at = end; end < size && end - at < kPiece - 1;) {
            const BYTE c = static_cast<BYTE>(data[end]);
            if (c < 0x80 && end + 8 <= size && AsciiWord(data + end)) break;
            end += lead[c] && end + 1 < size ? 2 : 1;
        }
        if (at == size) break;
        const int units = MultiByteToWideChar(CP_ACP, 0, data + at, static_cast<int>(end - at), wide.data(),
                                              static_cast<int>(kPiece));
        // No room left would make the call count instead of convert.
        const int left = static_cast<int>(std::min<std::size_t>(bytes.size() - out, INT_MAX));
        const int made =
            units > 0 && left ? WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, &bytes[out], left, nullptr, nullptr)
                              : 0;
        if (made <= 0) return false;
        out += static_cast<std::size_t>(made);
    }
    bytes.resize(out);
    return true;
}

}  // namespace

std::size_t LoneLineEnds(const char* text, std::size_t length)
{
    std::size_t lone = 0;
    for (std::size_t i = NextLineEnd(text, 0, length); i < length; i = NextLineEnd(text, i + 1, length))
        lone += IsLone(text, i, length);
    return lone;
}

std::size_t LoneLineEnds(const WCHAR* text, std::size_t length)
{
    std::size_t lone = 0;
    for (std::size_t i = 0; i < length; ++i) lone += IsLone(text, i, length);
    return lone;
}

bool ConvertLineEnds(Text& bytes, std::size_t from, LineEndChoice ends, std::size_t raised)
{
    if (ends == LineEndChoice::AsCopied) return true;
    const bool crlf = ends == LineEndChoice::Crlf;
    const std::size_t size = bytes.size();
    std::size_t in = from;
    if (crlf) {
        in += raised ? raised : LoneLineEnds(bytes.data() + from, size - from);
        if (in == from) return true;
        if (!raised) {
            const std::size_t growth = in - from;
            if (growth > bytes.capacity() - size && !SizeWithinMemory(bytes, size + growth)) return false;
            bytes.resize(size + growth);
            // Moved up by the room the new CRs take, then brought down line
            // by line: what is written never overtakes what is still to be read.
            std::memmove(&bytes[in], &bytes[from], size - from);
        }
    } else if (!std::memchr(bytes.data() + from, '\r', size - from)) {
        return true;
    }
    char* const data = bytes.data();
    const std::size_t end = bytes.size();
    std::size_t out = from;
    for (;;) {
        const std::size_t next = NextLineEnd(data, in, end);
        std::memmove(data + out, data + in, next - in);
        out += next - in;
        if (next == end) break;
        in = next + (data[next] == '\r' && next + 1 < end && data[next + 1] == '\n' ? 2 : 1);
        if (crlf) data[out++] = '\r';
        data[out++] = '\n';
    }
    bytes.resize(out);
    return true;
}

bool AppendInCodePage(UINT codePage, const WCHAR* text, std::size_t length, Text& bytes, BOOL* lost, std::size_t room)
{
    if (length == 0) return true;
    // UTF-8 takes up to three bytes a unit, and the converter counts in int.
    if (length > INT_MAX / 3) return false;
    const int units = static_cast<int>(length);
    const DWORD flags = lost ? WC_NO_BEST_FIT_CHARS : 0;
    const std::size_t offset = bytes.size();
    const int size = WideCharToMultiByte(codePage, flags, text, units, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return false;
    const std::size_t end = offset + static_cast<std::size_t>(size);
    if (!SizeWithinMemory(bytes, end + room) ||
        WideCharToMultiByte(codePage, flags, text, units, bytes.data() + offset, size, nullptr, lost) != size)
        return false;
    bytes.resize(end);
    return true;
}

bool UnicodeTextIsOriginal(const std::vector<UINT>& formats)
{
    for (const UINT format : formats) {
        if (format == CF_UNICODETEXT) return true;
        if (format == CF_TEXT || format == CF_OEMTEXT) return false;
    }
    return false;
}

bool FileBytesOfUnicode(const WCHAR* text, std::size_t length, Text& bytes, FileFormat format)
{
    bytes.clear();
    // The room CR LF line ends take is allocated with the bytes, so that
    // turning them never moves the text.
    const std::size_t room = format.lineEnds == LineEndChoice::Crlf ? LoneLineEnds(text, length) : 0;
    BOOL lost = FALSE;
    // Where the ANSI code page is UTF-8 (Windows 10's worldwide-language
    // option) nothing can be lost, and that code page takes neither flags nor
    // a lost-character report: asking for them makes the call fail. The file
    // holds the same bytes as text copied as ANSI there: UTF-8 without a mark.
    const bool ansi = format.encoding == EncodingChoice::Auto && GetACP() != CP_UTF8;
    if (ansi && !AppendInCodePage(CP_ACP, text, length, bytes, &lost, room)) return false;
    if (!ansi || lost) {
        // Given back first: grown in place, the string would take twice the
        // old buffer beside it.
        Text(kUtf8ByteOrderMark, lost || (format.encoding == EncodingChoice::Utf8Bom && length) ? 3 : 0).swap(bytes);
        if (!AppendInCodePage(CP_UTF8, text, length, bytes, nullptr, room)) return false;
    }
    return ConvertLineEnds(bytes, 0, format.lineEnds);
}

bool FileBytesOfAnsi(Text& text, FileFormat format, std::size_t raised)
{
    if (format.encoding != EncodingChoice::Auto && !text.empty()) {
        const bool mark = format.encoding == EncodingChoice::Utf8Bom;
        Text bytes(kUtf8ByteOrderMark, mark ? 3 : 0);
        const std::size_t room = format.lineEnds == LineEndChoice::Crlf ? LoneLineEnds(text.data(), text.size()) : 0;
        if (AppendUtf8OfAnsi(text, bytes, room)) {
            text.swap(bytes);
            Text().swap(bytes);
            return ConvertLineEnds(text, mark ? 3 : 0, format.lineEnds);
        }
        // Through UTF-16 sized exactly, each buffer given back before the
        // next is made.
        Text().swap(bytes);
        std::wstring wide;
        const bool read = WideOfBytes(CP_ACP, text.data(), text.size(), wide);
        Text().swap(text);
        return read && FileBytesOfUnicode(wide.data(), wide.size(), text, format);
    }
    return ConvertLineEnds(text, 0, format.lineEnds, raised);
}

bool WideOfBytes(UINT codePage, const char* bytes, std::size_t length, std::wstring& wide, DWORD flags)
{
    wide.clear();
    if (length == 0) return true;
    if (length > INT_MAX) return false;
    const int count = static_cast<int>(length);
    const int units = MultiByteToWideChar(codePage, flags, bytes, count, nullptr, 0);
    if (units <= 0) return false;
    if (!SizeWithinMemory(wide, static_cast<std::size_t>(units))) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    return MultiByteToWideChar(codePage, flags, bytes, count, wide.data(), units) == units;
}

bool WideOfFileBytes(const Text& bytes, std::wstring& wide, EncodingChoice encoding)
{
    // UTF-8 without a mark never writes one: bytes that look like it are the
    // text's own first character.
    constexpr std::size_t mark = sizeof kUtf8ByteOrderMark;
    if (encoding == EncodingChoice::Utf8) return WideOfBytes(CP_UTF8, bytes.data(), bytes.size(), wide);
    if (bytes.compare(0, mark, kUtf8ByteOrderMark, mark) == 0)
        return WideOfBytes(CP_UTF8, bytes.data() + mark, bytes.size() - mark, wide);
    return WideOfBytes(CP_ACP, bytes.data(), bytes.size(), wide);
}
