// The name check of a typed file name: colons and device names.
#include "capture/typed_name.h"

#include <windows.h>

#include <cstring>
#include <cwchar>

namespace {

// Bytes of double-byte characters stay as they are, so such a name never
// matches a device.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// `stem` (`length` bytes) is the file name's part before its first dot,
// without trailing blanks.
bool IsDeviceName(const char* stem, std::size_t length)
{
    if (length != 3 && length != 4) return false;
    char upper[4];
    for (std::size_t i = 0; i < length; ++i) upper[i] = UpperAscii(stem[i]);
    if (length == 3) {
        for (const char* device : {"CON", "PRN", "AUX", "NUL"})
            if (std::memcmp(upper, device, 3) == 0) return true;
        return false;
    }
    return (std::memcmp(upper, "COM", 3) == 0 || std::memcmp(upper, "LPT", 3) == 0) && upper[3] >= '1' &&
           upper[3] <= '9';
}

// Whether the ANSI code page holds `c` exactly.
bool InCodePage(wchar_t c)
{
    if (GetACP() == CP_UTF8) return true;
    char bytes[4];
    BOOL lost = FALSE;
    return WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &c, 1, bytes, sizeof bytes, nullptr, &lost) > 0 && !lost;
}

// Characters that end a word of a proposed name: blanks, controls, and those
// a file name cannot hold.
bool Separates(wchar_t c)
{
    return c < 0x20 || c == L' ' || c == 0x3000 || c == 0x7F || std::wcschr(L"\\/:*?\"<>|", c) != nullptr;
}

}  // namespace

Text ProposedName(const std::wstring& text)
{
    wchar_t name[kProposedNameLength];
    std::size_t length = 0;
    bool separated = false;
    for (const wchar_t c : text) {
        if (c == L'\r' || c == L'\n') {
            if (length > 0) break;  // the first line that is not blank ends here
            continue;
        }
        if (Separates(c)) {
            separated = length > 0;
            continue;
        }
        // A character beyond the code page, or half of a pair, is left out.
        if ((c >= 0xD800 && c <= 0xDFFF) || !InCodePage(c)) continue;
        if (length + (separated ? 2 : 1) > kProposedNameLength) break;
        if (separated) name[length++] = L' ';
        separated = false;
        name[length++] = c;
    }
    while (length > 0 && (name[length - 1] == L'.' || name[length - 1] == L' ')) --length;
    bool named = false;
    for (std::size_t i = 0; i < length; ++i) named = named || IsCharAlphaNumericW(name[i]);
    // Four bytes a character are more than any ANSI code page takes.
    char bytes[kProposedNameLength * 4];
    const int size = named ? WideCharToMultiByte(CP_ACP, 0, name, static_cast<int>(length), bytes, sizeof bytes,
                                                 nullptr, nullptr)
                           : 0;
    const Text proposal(bytes, static_cast<std::size_t>(size > 0 ? size : 0));
    return IsSafeTypedName(proposal) ? proposal : Text();
}

bool IsBlankTypedName(const Text& name)
{
    // The ideographic space, 0xA1 0xA1 in code page 936.
    constexpr char kWideSpace[] = "\xA1\xA1";
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == ' ' || name[i] == '\t') continue;
        if (name.compare(i, 2, kWideSpace) == 0) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

bool IsSafeTypedName(const Text& name)
{
    // One walk finds a colon, the start of the last path part and its first dot.
    std::size_t fileStart = 0;
    std::size_t firstDot = Text::npos;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (IsDBCSLeadByte(static_cast<BYTE>(c)) && i + 1 < name.size()) {
            ++i;  // the trail byte, whatever its value
        } else if (c == ':') {
            return false;
        } else if (c == '\\' || c == '/') {
            fileStart = i + 1;
            firstDot = Text::npos;
        } else if (c == '.' && firstDot == Text::npos) {
            firstDot = i;
        }
    }
    std::size_t stemEnd = firstDot == Text::npos ? name.size() : firstDot;
    while (stemEnd > fileStart && name[stemEnd - 1] == ' ') --stemEnd;
    return !IsDeviceName(name.data() + fileStart, stemEnd - fileStart);
}
