// The folder part of a program path, cut by the byte rules of code page 936.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/ansi_path.h"

struct FolderCase {
    const char* path;
    const char* folder;
};

// The cuts rely on the code page of the Chinese locale (936), in which
// 0xB1 0x5C is one character whose second byte looks like a backslash.
class ProgramFolderCut : public testing::TestWithParam<FolderCase> {
protected:
    void SetUp() override { ASSERT_EQ(GetACP(), 936u) << "the unit tests run under the Chinese locale"; }
};

TEST_P(ProgramFolderCut, CutsAtTheLastRealBackslash)
{
    EXPECT_EQ(FolderOfFile(GetParam().path), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ProgramFolderCut,
    testing::Values(FolderCase{"C:\\Program Files\\Clip\\ClipToText.exe", "C:\\Program Files\\Clip"},
                    FolderCase{"C:\\dir\\\xB1\x5C" "clip.exe", "C:\\dir"},        // trail byte 0x5C in the name
                    FolderCase{"C:\\\xB1\x5C\\clip.exe", "C:\\\xB1\x5C"},         // and in the folder
                    FolderCase{"C:\\\xD6\xD0\xCE\xC4\\clip.exe", "C:\\\xD6\xD0\xCE\xC4"},
                    FolderCase{"C:\\ClipToText.exe", "C:"},                      // a drive root
                    FolderCase{"ClipToText.exe", ""},                            // no backslash
                    FolderCase{"", ""}));

// A folder whose path holds a character code page 936 lacks (Korean, an
// emoji) has no ANSI path: the exact conversion says so, and the '?' the
// system's own conversion leaves is found.
struct WidePathCase {
    const char* label;
    const wchar_t* wide;
    bool exact;
    const char* ansi;  // when exact
};
void PrintTo(const WidePathCase& row, std::ostream* os) { *os << row.label; }

class WidePath : public testing::TestWithParam<WidePathCase> {};

TEST_P(WidePath, ConvertsOnlyWhatTheCodePageHolds)
{
    ASSERT_EQ(GetACP(), 936u);
    Text ansi = "untouched";
    EXPECT_EQ(ExactAnsiPath(GetParam().wide, ansi), GetParam().exact);
    EXPECT_EQ(ansi, GetParam().exact ? GetParam().ansi : "untouched");
    // Marked, a lost character shows as the '?' the save refuses, never as a
    // look-alike naming another folder.
    const Text marked = AnsiPathMarkingLost(GetParam().wide);
    if (GetParam().exact)
        EXPECT_EQ(marked, GetParam().ansi);
    else
        EXPECT_TRUE(HasLostCharacter(marked)) << marked;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, WidePath,
    testing::Values(WidePathCase{"Ascii", L"C:\\Users\\li\\Desktop", true, "C:\\Users\\li\\Desktop"},
                    WidePathCase{"Chinese", L"C:\\用户\\桌面", true, "C:\\用户\\桌面"},
                    WidePathCase{"Korean", L"C:\\Users\\\uAE40\uBBFC\uC900\\Desktop", false, nullptr},
                    WidePathCase{"Emoji", L"D:\\\U0001F600", false, nullptr},
                    // Best fit would turn it into a plain "n": not exact.
                    WidePathCase{"LetterWithATilde", L"C:\\\u00F1", false, nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(LostCharacter, IsAQuestionMarkOutsideADoubleByteCharacter)
{
    EXPECT_TRUE(HasLostCharacter("C:\\Users\\???\\Desktop\\"));
    EXPECT_FALSE(HasLostCharacter("C:\\Users\\\xB1\x5C\\Desktop"));
    EXPECT_FALSE(HasLostCharacter("C:\\用户\\桌面\\"));
    EXPECT_FALSE(HasLostCharacter(""));
}
