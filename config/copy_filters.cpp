#include "config/copy_filters.h"

#include <windows.h>

#include <cwchar>

#include "platform/ansi_path.h"

namespace {

const char kProgramsKey[] = "SkippedPrograms";
const char kShortestKey[] = "ShortestText";
// One byte more than the longest list, so that a longer one shows as cut.
constexpr DWORD kValueBufferSize = kLongestProgramList + 2;

Text ValueOf(const char* key, const Text& folder)
{
    Text value(kValueBufferSize, '\0');
    value.resize(GetPrivateProfileStringA(kSettingsSection, key, "", value.data(), kValueBufferSize,
                                          SettingsFilePath(folder).c_str()));
    return value;
}

}  // namespace

ProgramListFault CheckProgramList(const wchar_t* list, Text& ansi)
{
    if (std::wcspbrk(list, L"\\/:")) return ProgramListFault::Path;
    if (std::wcspbrk(list, L"*?")) return ProgramListFault::Wildcard;
    // Line ends come with a pasted text, or a message that sets the field.
    for (const wchar_t* at = list; *at; ++at)
        if ((*at < L' ' && *at != L'\t') || std::wcschr(L"\"<>|", *at)) return ProgramListFault::Forbidden;
    // A comma may be part of a file name, but a list like "a.exe, b.exe" is
    // far likelier than such a program: it is refused rather than never matched.
    if (std::wcspbrk(list, L",\xFF0C\x3001")) return ProgramListFault::Comma;
    if (!ExactAnsiPath(list, ansi)) return ProgramListFault::NotInCodePage;
    return ansi.size() > kLongestProgramList ? ProgramListFault::TooLong : ProgramListFault::None;
}

Text LoadSkippedPrograms(const Text& folder)
{
    Text value = ValueOf(kProgramsKey, folder);
    if (value.size() > kLongestProgramList) value.clear();
    return value;
}

SettingWrite StoreSkippedPrograms(const Text& ansi, const Text& folder)
{
    return StoreSetting(kProgramsKey, ansi, folder);
}

unsigned WholeNumberIn(const Text& value)
{
    std::size_t first = value.find_first_not_of(" \t");
    const std::size_t last = value.find_last_not_of(" \t");
    if (first == Text::npos) return kNotANumber;
    unsigned n = 0;
    for (; first <= last; ++first) {
        if (value[first] < '0' || value[first] > '9') return kNotANumber;
        if (n <= kMostShortestText) n = n * 10 + static_cast<unsigned>(value[first] - '0');
    }
    return n > kMostShortestText ? kMostShortestText + 1 : n;
}

unsigned LoadShortestText(const Text& folder)
{
    const unsigned n = WholeNumberIn(ValueOf(kShortestKey, folder));
    return n >= 1 && n <= kMostShortestText ? n : kDefaultShortestText;
}

SettingWrite StoreShortestText(unsigned shortest, const Text& folder)
{
    return StoreSetting(kShortestKey, Decimal(shortest), folder);
}
