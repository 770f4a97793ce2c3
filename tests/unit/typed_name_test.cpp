// Which typed file names a save refuses: colons and device names.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>

#include "capture/typed_name.h"

namespace {

// One row of the safe-name table: the label names the case in failure output, and safe is what
// IsSafeTypedName must return for the name's bytes.
struct NameCase {
    const char* label;
    const char* name;  // code page 936 bytes
    bool safe;
};
// gtest prints a failing row through this, showing its label rather than the raw name bytes.
void PrintTo(const NameCase& row, std::ostream* os) { *os << row.label; }

class TypedName : public testing::TestWithParam<NameCase> {};

TEST_P(TypedName, IsRefusedOnlyWhenItHidesTheText)
{
    EXPECT_EQ(IsSafeTypedName(GetParam().name), GetParam().safe) << GetParam().name;
}

// 乗 is 0x81 0x5C in code page 936: its second byte looks like a backslash.
TEST(TypedName, TrailByteLikeABackslashIsPartOfACharacter)
{
    // The rows are written as code page 936 bytes, so this case stops unless that is the process's
    // ANSI code page.
    ASSERT_EQ(GetACP(), 936u);
    EXPECT_EQ(std::string("乗"), std::string("\x81\x5C"));
}

// With no name generator the cases are numbered in order. Going by these rows, a colon anywhere
// refuses the name. A device word is refused with any extensions, trailing blanks or dots, but
// only as the last path part after either slash. A pair whose second byte equals a backslash is
// one character, not a separator.
INSTANTIATE_TEST_SUITE_P(
    Names, TypedName,
    testing::Values(
        NameCase{"Plain", "笔记", true},
        NameCase{"Empty", "", true},
        NameCase{"Subfolder", "子\\笔记", true},
        NameCase{"Colon", "a:b", false},
        NameCase{"ColonAtTheEnd", "笔记:", false},
        NameCase{"ColonInASubfolder", "子\\a:b", false},
        NameCase{"DriveLetter", "C:\\笔记", false},
        NameCase{"Con", "CON", false},
        NameCase{"LowerCase", "con", false},
        NameCase{"MixedCase", "nUl", false},
        NameCase{"Prn", "PRN", false},
        NameCase{"Aux", "aux", false},
        NameCase{"Com1", "COM1", false},
        NameCase{"Com9", "com9", false},
        NameCase{"Lpt1", "LPT1", false},
        NameCase{"Lpt9", "lpt9", false},
        NameCase{"WithExtension", "NUL.log", false},
        NameCase{"WithTwoExtensions", "com1.backup.old", false},
        NameCase{"TrailingBlanks", "CON  ", false},
        NameCase{"BlankBeforeTheDot", "com1 .backup", false},
        NameCase{"DotsOnly", "PRN...", false},
        NameCase{"DeviceInASubfolder", "子\\Con", false},
        NameCase{"DeviceAfterASlash", "子/nul.txt", false},
        NameCase{"DeviceAsAFolderOnly", "con\\笔记", true},
        NameCase{"Com0", "COM0", true},
        NameCase{"Com10", "COM10", true},
        NameCase{"LongerWord", "CONSOLE", true},
        NameCase{"DeviceAfterTheDot", "a.CON", true},
        NameCase{"DeviceWithAChineseSuffix", "CON文", true},
        NameCase{"TrailByteBeforeADeviceWord", "乗CON", true},
        NameCase{"TrailByteBeforeADeviceWithExtension", "乗nul.log", true},
        NameCase{"LoneLeadByteAtTheEnd", "CON\x81", true}));

// One row of the blank-name table, with what IsBlankTypedName must return.
struct BlankCase {
    const char* label;
    const char* name;  // code page 936 bytes
    bool blank;
};
void PrintTo(const BlankCase& row, std::ostream* os) { *os << row.label; }

class BlankName : public testing::TestWithParam<BlankCase> {};

TEST_P(BlankName, IsOneThatNamesNoFile)
{
    // By these rows a name is blank only when every character is an ASCII space, a tab or the
    // ideographic space. The comma row shows whole two-byte pairs are compared, not lead bytes
    // alone, and a lead byte with nothing after it is not blank.
    EXPECT_EQ(IsBlankTypedName(GetParam().name), GetParam().blank) << GetParam().name;
}

// 　 is the ideographic space, 0xA1 0xA1; 、 (0xA1 0xA2) shares its lead byte.
INSTANTIATE_TEST_SUITE_P(
    Names, BlankName,
    testing::Values(BlankCase{"Empty", "", true}, BlankCase{"Spaces", "   ", true}, BlankCase{"Tab", "\t", true},
                    BlankCase{"IdeographicSpaces", "　　", true}, BlankCase{"Mixed", " 　\t ", true},
                    BlankCase{"Word", "笔记", false}, BlankCase{"WordInSpaces", "  笔记  ", false},
                    BlankCase{"Dot", " . ", false}, BlankCase{"CommaSharingTheLeadByte", "　、", false},
                    BlankCase{"LoneLeadByte", " \xA1", false}));

// --- the name proposed from a text ------------------------------------------

struct ProposalCase {
    const char* label;
    // The clipboard text as wide characters; the expected name below is already in the code page.
    std::wstring text;
    const char* name;  // code page 936 bytes
};
void PrintTo(const ProposalCase& row, std::ostream* os) { *os << row.label; }

class ProposedNames : public testing::TestWithParam<ProposalCase> {};

TEST_P(ProposedNames, AreTheFirstLineMadeAName)
{
    const Text name = ProposedName(GetParam().text);
    EXPECT_EQ(name, GetParam().name);
    // Whatever is proposed can be saved under.
    EXPECT_TRUE(name.empty() || (IsSafeTypedName(name) && !IsBlankTypedName(name)));
}

// Going by these rows, the first non-blank line is trimmed, and each run of characters a file name
// cannot hold becomes one space: the URL's colon and two slashes give a single space. Trailing
// dots go, characters outside the code page are dropped, and a long line is cut by length inside
// its second word. A result that is a device name or has nothing left becomes empty.
INSTANTIATE_TEST_SUITE_P(
    Texts, ProposedNames,
    testing::Values(
        ProposalCase{"Heading", L"会议纪要\r\n今天讨论了三件事。", "会议纪要"},
        ProposalCase{"ForbiddenCharacters", L"a\\b/c:d*e?f\"g<h>i|j", "a b c d e f g h i j"},
        ProposalCase{"LeadingBlankLines", L"\r\n  \t\r\n  标题  \r\n正文", "标题"},
        ProposalCase{"TrailingDots", L"未完待续...", "未完待续"},
        ProposalCase{"VeryLongLine", std::wstring(30, L'长') + L" " + std::wstring(30, L'句'),
                     "长长长长长长长长长长长长长长长长长长长长长长长长长长长长长长 句句句句句句句句句"},
        ProposalCase{"Url", L"https://example.com/path?q=1", "https example.com path q=1"},
        ProposalCase{"DigitsOnly", L"20240305", "20240305"},
        ProposalCase{"PunctuationOnly", L"。，！…… ---", ""},
        ProposalCase{"BeyondTheCodePage", L"\uD55C\uAD6D\uC5B4 \U0001F600", ""},
        ProposalCase{"PartlyBeyondTheCodePage", L"\uD55C\uAD6D\uC5B4 笔记", "笔记"},
        ProposalCase{"DeviceName", L"con", ""},
        ProposalCase{"Nothing", L"", ""}),
    [](const testing::TestParamInfo<ProposalCase>& info) { return std::string(info.param.label); });

}  // namespace
