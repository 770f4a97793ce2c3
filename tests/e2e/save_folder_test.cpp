#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness.h"

using namespace e2e;

namespace {

enum class Lands { InOut, OnDesktop, Nowhere };

struct FolderCase {
    const char* label;
    // Set.dat beside the program, "<program>" standing for the program
    // folder, "<blocker>" for a file in it; null for none.
    const char* settings;
    Lands lands;
    bool typed = false;  // saved under a typed name, else under the time
};

std::string Expand(std::string text, const std::string& program)
{
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"<program>", program},
                                      std::pair<std::string, std::string>{"<blocker>", program + "\\blocker"}})
        for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), value);
    return text;
}

void PrintTo(const FolderCase& row, std::ostream* os) { *os << row.label; }

class SaveFolder : public ::testing::TestWithParam<FolderCase> {};

std::vector<std::string> TextFilesIn(const std::string& folder)
{
    std::vector<std::string> found;
    for (const std::string& name : FileNamesIn(folder))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0) found.push_back(name);
    return found;
}

}  // namespace

// Where a save goes for each HH value Set.dat may hold, written by hand or
// left odd; a folder that cannot take the file gets nothing and no folder is
// made in its place; the program lives on, and neither a save nor the start
// and end write Set.dat.
TEST_P(SaveFolder, SaveFollowsSetDat)
{
    const FolderCase& c = GetParam();
    const std::string program = FreshProgramFolder(std::string("sf_") + c.label);
    const std::string out = program + "\\out";
    const std::string desktop = DesktopFolder();
    const std::string settingsFile = program + "\\Set.dat";
    EmptyFolder(desktop);
    MakeFolder(out);
    ASSERT_TRUE(WriteFileBytes(program + "\\blocker", "a file, not a folder"));
    std::optional<Bytes> settings;
    if (c.settings) {
        settings = Expand(c.settings, program);
        ASSERT_TRUE(WriteFileBytes(settingsFile, *settings));
    }

    App app(program);
    const Bytes text = "保存位置";
    SetClipboardBytes(text);
    if (c.typed) {
        ASSERT_TRUE(app.SaveTyped("位置", text)) << "the input box did not come and go";
    } else {
        ASSERT_TRUE(app.SaveByTime(text));
    }

    const std::vector<std::string> inOut = FileNamesIn(out);
    const std::vector<std::string> onDesktop = FileNamesIn(desktop);
    EXPECT_EQ(inOut.size(), c.lands == Lands::InOut ? 1u : 0u);
    EXPECT_EQ(onDesktop.size(), c.lands == Lands::OnDesktop ? 1u : 0u);
    EXPECT_EQ(app.LastSave().written.size(), c.lands == Lands::Nowhere ? 0u : 1u) << app.LastSave().Describe();
    if (c.lands == Lands::InOut && inOut.size() == 1) {
        EXPECT_EQ(ReadFileBytes(out + "\\" + inOut[0]), text);
        if (c.typed) {
            EXPECT_EQ(inOut[0], "位置.txt");
        }
    }
    if (c.lands == Lands::OnDesktop && onDesktop.size() == 1) {
        EXPECT_EQ(ReadFileBytes(desktop + onDesktop[0]), text);
        if (c.typed) {
            EXPECT_EQ(onDesktop[0], "位置.txt");
        }
    }
    if (c.lands == Lands::Nowhere) {
        // Neither the folder is made nor a file put beside the program instead.
        EXPECT_FALSE(Exists(program + "\\missing"));
        EXPECT_TRUE(TextFilesIn(program).empty());
        EXPECT_EQ(ReadFileBytes(program + "\\blocker"), "a file, not a folder");
    }
    EXPECT_TRUE(app.Answers()) << "the program no longer answers";
    EXPECT_TRUE(IsWindowEnabled(app.Main()));

    PressKey(VK_ESCAPE);
    EXPECT_EQ(app.WaitForExit(10000), 0u);
    EXPECT_EQ(ReadFileBytes(settingsFile), settings);
}

INSTANTIATE_TEST_SUITE_P(
    SetDat, SaveFolder,
    ::testing::Values(
        FolderCase{"Plain", "[Set]\r\nHH=<program>\\out\r\n", Lands::InOut},
        FolderCase{"BlanksAndLetterCase", "[set]\r\n  hh  =   <program>\\out   \r\n", Lands::InOut},
        FolderCase{"AmongOtherKeys", "[Other]\r\nHH=C:\\\r\n[Set]\r\nX=1\r\nHH=<program>\\out\r\nY=2\r\n", Lands::InOut},
        FolderCase{"TrailingBackslash", "[Set]\r\nHH=<program>\\out\\\r\n", Lands::InOut, true},
        FolderCase{"TwoTrailingBackslashes", "[Set]\r\nHH=<program>\\out\\\\\r\n", Lands::InOut, true},
        FolderCase{"WithoutTrailingBackslashTyped", "[Set]\r\nHH=<program>\\out\r\n", Lands::InOut, true},
        FolderCase{"FolderMissing", "[Set]\r\nHH=<program>\\missing\r\n", Lands::Nowhere},
        FolderCase{"FolderMissingTyped", "[Set]\r\nHH=<program>\\missing\r\n", Lands::Nowhere, true},
        FolderCase{"AFileWhereTheFolderShouldBe", "[Set]\r\nHH=<blocker>\r\n", Lands::Nowhere, true},
        FolderCase{"APathThroughAFile", "[Set]\r\nHH=<blocker>\\below\r\n", Lands::Nowhere, true},
        // Running as root, permissions stop no write; /proc does.
        FolderCase{"UnwritablePlace", "[Set]\r\nHH=Z:\\proc\r\n", Lands::Nowhere, true},
        FolderCase{"EmptyValue", "[Set]\r\nHH=\r\n", Lands::OnDesktop},
        FolderCase{"EmptyValueTyped", "[Set]\r\nHH=\r\n", Lands::OnDesktop, true},
        FolderCase{"OnlyBlanks", "[Set]\r\nHH=   \r\n", Lands::OnDesktop, true},
        FolderCase{"NoKey", "[Set]\r\nXX=<program>\\out\r\n", Lands::OnDesktop},
        FolderCase{"NoSetDat", nullptr, Lands::OnDesktop}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.label); });

// A folder whose path holds a character code page 936 lacks: the ANSI
// functions name it with '?' (as an older run stored the desktop of a user
// with a Korean name). The notice names that cause, not the file name.
TEST(SaveFolderNotInCodePage, IsToldByItsCause)
{
    const std::string program = FreshProgramFolder("sf_not_in_code_page");
    ASSERT_TRUE(CreateDirectoryW(L"C:\\e2e\\sf_not_in_code_page\\\uAE40\uBBFC\uC900", nullptr));
    ASSERT_TRUE(WriteFileBytes(program + "\\Set.dat", "[Set]\r\nHH=" + program + "\\???\r\n"));
    App app(program);
    SetClipboardBytes("存不进去");
    ASSERT_TRUE(app.SaveByTime("存不进去"));
    const HWND notice = WaitForNotice(app.Pid(), 15000);
    ASSERT_TRUE(notice) << "no notice";
    const std::string told = TextOf(notice);
    EXPECT_NE(told.find("未能保存"), std::string::npos) << told;
    EXPECT_NE(told.find("代码页"), std::string::npos) << told;
    EXPECT_EQ(told.find("文件名不能用"), std::string::npos) << told;
    EXPECT_TRUE(app.LastSave().written.empty()) << app.LastSave().Describe();
}
