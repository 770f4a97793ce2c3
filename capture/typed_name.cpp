// The name check of a typed file name: colons and device names.
#include "capture/typed_name.h"

#include <windows.h>

#include <cwchar>

namespace {

// Bytes of double-byte characters stay as they are, so such a name never
// matches a device.
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// `stem` is the file name's part before its first dot, without trailing blanks.
bool IsDeviceName(const Text& stem)
{
    Text upper;
    for (char c : stem) upper += UpperAscii(c);
    for (const char* device : {"CON", "PRN", "AUX", "NUL"})
        if (upper == device) return true;
    return upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) &&
           upper[3] >= '1' && upper[3] <= '9';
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
    std::wstring name;
    bool separated = false;
    for (const wchar_t c : text) {
        if (c == L'\r' || c == L'\n') {
            if (!name.empty()) break;  // the first line that is not blank ends here
            continue;
        }
        if (Separates(c)) {
            separated = !name.empty();
            continue;
        }
        // A character beyond the code page, or half of a pair, is left out.
        if ((c >= 0xD800 && c <= 0xDFFF) || !InCodePage(c)) continue;
        if (name.size() + (separated ? 2 : 1) > kProposedNameLength) break;
        if (separated) name += L' ';
        separated = false;
        name += c;
    }
    while (!name.empty() && (name.back() == L'.' || name.back() == L' ')) name.pop_back();
    bool named = false;
    for (const wchar_t c : name) named = named || IsCharAlphaNumericW(c);
    if (!named) return Text();
    const int size = WideCharToMultiByte(CP_ACP, 0, name.data(), static_cast<int>(name.size()), nullptr, 0, nullptr, nullptr);
    Text bytes(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    if (size <= 0 ||
        WideCharToMultiByte(CP_ACP, 0, name.data(), static_cast<int>(name.size()), bytes.data(), size, nullptr, nullptr) != size)
        return Text();
    return IsSafeTypedName(bytes) ? bytes : Text();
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
    const std::size_t stemEnd = firstDot == Text::npos ? name.size() : firstDot;
    Text stem = name.substr(fileStart, stemEnd - fileStart);
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    return !IsDeviceName(stem);
}
