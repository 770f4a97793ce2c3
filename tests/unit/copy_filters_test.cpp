// 不保存这些程序的复制 and 最短字数: the list checked, the number read, and both
// settings in Set.dat, a value that cannot be read counting as the default.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>

#include "config/copy_filters.h"
#include "set_dat_folder.h"

namespace {

struct ListCase {
    const char* name;
    std::wstring list;
    ProgramListFault fault;
    std::string ansi;  // where there is no fault
};
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class ProgramListCheck : public testing::TestWithParam<ListCase> {};

TEST_P(ProgramListCheck, RefusesWhatNamesNoProgramFileAndGivesTheRestInTheCodePage)
{
    Text ansi = "before";
    EXPECT_EQ(CheckProgramList(GetParam().list.c_str(), ansi), GetParam().fault);
    if (GetParam().fault == ProgramListFault::None) {
        EXPECT_EQ(ansi, GetParam().ansi);
    }
}

using F = ProgramListFault;
INSTANTIATE_TEST_SUITE_P(
    Lists, ProgramListCheck,
    testing::Values(
        ListCase{"Empty", L"", F::None, ""},
        ListCase{"SeparatorsAndBlanksOnly", L" ; ;\t; ", F::None, " ; ;\t; "},
        ListCase{"TwoNamesWithBlanks", L"  KeePass.exe ;; mstsc.exe ; ", F::None, "  KeePass.exe ;; mstsc.exe ; "},
        ListCase{"Chinese", L"\x5BC6\x7801.exe", F::None, "\xC3\xDC\xC2\xEB.exe"},
        // 乗 is 0x81 0x5C in code page 936: its second byte is no backslash.
        ListCase{"SecondByteLikeABackslash", L"\x4E57.exe", F::None, "\x81\x5C.exe"},
        ListCase{"Backslash", L"C:\\Tools\\KeePass.exe", F::Path, ""},
        ListCase{"Slash", L"a.exe; tools/b.exe", F::Path, ""},
        ListCase{"Colon", L"D:KeePass.exe", F::Path, ""},
        ListCase{"Star", L"Kee*.exe", F::Wildcard, ""},
        ListCase{"QuestionMark", L"Kee?ass.exe", F::Wildcard, ""},
        // A Chinese input method's semicolon and spaces: 全角分号, 全角空格.
        ListCase{"FullWidthSemicolonAndSpaces", L"\x3000KeePass.exe\xFF1B\tmstsc.exe\x3000", F::None,
                 "\xA1\xA1KeePass.exe\xA3\xBB\tmstsc.exe\xA1\xA1"},
        ListCase{"Comma", L"KeePass.exe, mstsc.exe", F::Comma, ""},
        ListCase{"FullWidthComma", L"KeePass.exe\xFF0Cmstsc.exe", F::Comma, ""},
        ListCase{"EnumerationComma", L"KeePass.exe\x3001mstsc.exe", F::Comma, ""},
        // The profile functions take the quotes around a whole value away.
        ListCase{"Quotes", L"\"KeePass.exe\"", F::Forbidden, ""},
        ListCase{"AngleBrackets", L"<KeePass>.exe", F::Forbidden, ""},
        ListCase{"Bar", L"KeePass.exe|mstsc.exe", F::Forbidden, ""},
        ListCase{"LineEnds", L"KeePass.exe\r\nmstsc.exe", F::Forbidden, ""},
        ListCase{"ControlCharacter", L"KeePass\x01.exe", F::Forbidden, ""},
        ListCase{"Korean", L"\xD55C\xAD6D.exe", F::NotInCodePage, ""},
        ListCase{"Emoji", L"\U0001F600.exe", F::NotInCodePage, ""},
        ListCase{"TheLongest", std::wstring(kLongestProgramList, L'a'), F::None, std::string(kLongestProgramList, 'a')},
        ListCase{"OneByteTooLong", std::wstring(kLongestProgramList - 1, L'a') + L"\x5BC6", F::TooLong, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShortestTextNumber, IsAWholeNumberOrNone)
{
    struct Row {
        const char* value;
        unsigned number;
    };
    const Row rows[] = {
        {"1", 1},           {" 25\t", 25},         {"007", 7},             {"0", 0},
        {"10000", 10000},   {"10001", 10001},      {"99999999999999999999", 10001},
        {"", kNotANumber},  {"  ", kNotANumber},   {"-1", kNotANumber},    {"+1", kNotANumber},
        {"1.5", kNotANumber}, {"1 2", kNotANumber}, {"abc", kNotANumber},
        {"\xA3\xB1", kNotANumber},  // a full-width 1
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(WholeNumberIn(row.value), row.number);
    }
}

class CopyFiltersInSetDat : public SetDatFolder {
protected:
    CopyFiltersInSetDat() : SetDatFolder("cliptext_copy_filters") {}
};

TEST_F(CopyFiltersInSetDat, AreTheDefaultsWithoutAFileAndCreateNone)
{
    EXPECT_EQ(LoadSkippedPrograms(folder_), "");
    EXPECT_EQ(LoadShortestText(folder_), 1u);
    EXPECT_FALSE(Exists());
}

// A value Set.dat holds is read as it is; one that cannot be read, as the default.
TEST_F(CopyFiltersInSetDat, ValuesThatCannotBeReadAreTheDefaults)
{
    struct Row {
        const char* name;
        std::string lines;
        std::string programs;
        unsigned shortest;
    };
    const Row rows[] = {
        {"Read", "SkippedPrograms=KeePass.exe ;;mstsc.exe\r\nShortestText=12\r\n", "KeePass.exe ;;mstsc.exe", 12},
        {"Largest", "ShortestText=10000\r\n", "", 10000},
        {"Zero", "ShortestText=0\r\n", "", 1},
        {"TooLarge", "ShortestText=10001\r\n", "", 1},
        {"Word", "ShortestText=ten\r\n", "", 1},
        {"NumberThenWord", "ShortestText=5x\r\n", "", 1},
        {"Negative", "ShortestText=-5\r\n", "", 1},
        {"TheLongestList", "SkippedPrograms=" + std::string(kLongestProgramList, 'a') + "\r\n",
         std::string(kLongestProgramList, 'a'), 1},
        {"ListTooLongToReadWhole", "SkippedPrograms=" + std::string(kLongestProgramList + 1, 'a') + "\r\n", "", 1},
        {"FarTooLong", "SkippedPrograms=" + std::string(70000, 'a') + "\r\n", "", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Write("[Set]\r\nHH=D:\\t\r\n" + row.lines);
        EXPECT_EQ(LoadSkippedPrograms(folder_), row.programs);
        EXPECT_EQ(LoadShortestText(folder_), row.shortest);
    }
}

TEST_F(CopyFiltersInSetDat, StoringKeepsEveryOtherLine)
{
    const std::string before = "[First]\r\na=1\r\n[Set]\r\nHH=D:\\\xD6\xD0\xCE\xC4\r\nY=3\r\n";
    Write(before + "[Last]\r\nb=4\r\n");
    EXPECT_TRUE(StoreSkippedPrograms("KeePass.exe; \xC3\xDC\xC2\xEB.exe", folder_).stored);
    EXPECT_TRUE(StoreShortestText(250, folder_).stored);
    EXPECT_EQ(Read(), before + "SkippedPrograms=KeePass.exe; \xC3\xDC\xC2\xEB.exe\r\nShortestText=250\r\n[Last]\r\nb=4\r\n");
    EXPECT_EQ(LoadSkippedPrograms(folder_), "KeePass.exe; \xC3\xDC\xC2\xEB.exe");
    EXPECT_EQ(LoadShortestText(folder_), 250u);
}

}  // namespace
