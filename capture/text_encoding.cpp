// The choice between the clipboard's ANSI and Unicode text, and the encoding
// of Unicode text for a file.
#include "capture/text_encoding.h"

#include <climits>

#include "platform/memory.h"

namespace {

const char kUtf8ByteOrderMark[] = {'\xEF', '\xBB', '\xBF'};

}  // namespace

bool AppendInCodePage(UINT codePage, const WCHAR* text, std::size_t length, Text& bytes, BOOL* lost)
{
    if (length == 0) return true;
    // UTF-8 takes up to three bytes a unit, and the converter counts in int.
    if (length > INT_MAX / 3) return false;
    const int units = static_cast<int>(length);
    const DWORD flags = lost ? WC_NO_BEST_FIT_CHARS : 0;
    const std::size_t offset = bytes.size();
    const int size = WideCharToMultiByte(codePage, flags, text, units, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return false;
    return SizeWithinMemory(bytes, offset + static_cast<std::size_t>(size)) &&
           WideCharToMultiByte(codePage, flags, text, units, bytes.data() + offset, size, nullptr, lost) == size;
}

bool UnicodeTextIsOriginal(const std::vector<UINT>& formats)
{
    for (const UINT format : formats) {
        if (format == CF_UNICODETEXT) return true;
        if (format == CF_TEXT || format == CF_OEMTEXT) return false;
    }
    return false;
}

bool FileBytesOfUnicode(const WCHAR* text, std::size_t length, Text& bytes)
{
    bytes.clear();
    // Where the ANSI code page is UTF-8 (Windows 10's worldwide-language
    // option) nothing can be lost, and that code page takes neither flags nor
    // a lost-character report: asking for them makes the call fail. The file
    // holds the same bytes as text copied as ANSI there: UTF-8 without a mark.
    if (GetACP() == CP_UTF8) return AppendInCodePage(CP_UTF8, text, length, bytes);
    BOOL lost = FALSE;
    if (!AppendInCodePage(CP_ACP, text, length, bytes, &lost)) return false;
    if (!lost) return true;
    // Given back first: grown in place, the string would take twice the old
    // buffer beside it.
    Text(kUtf8ByteOrderMark, sizeof kUtf8ByteOrderMark).swap(bytes);
    return AppendInCodePage(CP_UTF8, text, length, bytes);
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

bool WideOfFileBytes(const Text& bytes, std::wstring& wide)
{
    constexpr std::size_t mark = sizeof kUtf8ByteOrderMark;
    if (bytes.compare(0, mark, kUtf8ByteOrderMark, mark) == 0)
        return WideOfBytes(CP_UTF8, bytes.data() + mark, bytes.size() - mark, wide);
    return WideOfBytes(CP_ACP, bytes.data(), bytes.size(), wide);
}
