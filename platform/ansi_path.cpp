#include "platform/ansi_path.h"

#include <windows.h>

#include <utility>

std::size_t FindLastBackslash(const Text& path)
{
    std::size_t last = kNoBackslash;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (IsDBCSLeadByte(c) && i + 1 < path.size()) {
            ++i;  // skip the trail byte, whatever its value
        } else if (c == '\\') {
            last = i;
        }
    }
    return last;
}

Text FolderOfFile(const Text& path)
{
    const std::size_t cut = FindLastBackslash(path);
    return cut == kNoBackslash ? Text() : path.substr(0, cut);
}

Text DirectoryPrefixOf(const Text& path)
{
    const std::size_t cut = FindLastBackslash(path);
    return cut == kNoBackslash ? Text() : path.substr(0, cut + 1);
}

bool ExactAnsiPath(const wchar_t* wide, Text& ansi)
{
    // Where the ANSI code page is UTF-8 nothing can be lost, and that code
    // page takes neither the flag nor the report.
    const bool utf8 = GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL lost = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, flags, wide, -1, nullptr, 0, nullptr, utf8 ? nullptr : &lost);
    if (size <= 0 || lost) return false;
    Text converted(static_cast<std::size_t>(size), '\0');
    if (WideCharToMultiByte(CP_ACP, flags, wide, -1, converted.data(), size, nullptr, utf8 ? nullptr : &lost) != size ||
        lost)
        return false;
    converted.resize(static_cast<std::size_t>(size) - 1);  // the terminating zero
    ansi = std::move(converted);
    return true;
}

Text AnsiPathMarkingLost(const wchar_t* wide)
{
    Text ansi;
    if (ExactAnsiPath(wide, ansi)) return ansi;
    const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, nullptr, 0, "?", nullptr);
    if (size <= 0) return "?";
    ansi.assign(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, -1, ansi.data(), size, "?", nullptr);
    ansi.resize(static_cast<std::size_t>(size) - 1);
    return ansi;
}

bool HasLostCharacter(const Text& path)
{
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (IsDBCSLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size())
            ++i;  // a trail byte is never a '?' of its own
        else if (path[i] == '?')
            return true;
    }
    return false;
}
