// Where a time-named save goes when its name is taken: the numbered copies'
// names and the walk over them, with real files.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "capture/numbered_copy.h"
#include "temp_folder.h"

void PrintTo(const CopySaveResult& r, std::ostream* os)
{
    static const char* const kNames[] = {"Written", "AlreadySaved", "Refused", "AllTaken"};
    *os << kNames[static_cast<int>(r.outcome)] << " at copy " << r.copy;
}

namespace {

// Narrow literals are code page 936, as the program's time names.
const char kTimeName[] = "2024年3月5日9时7分3秒";

struct PathCase {
    const char* label;
    const char* stem;
    unsigned n;
    const char* path;
    const char* extension = nullptr;  // none given: ".txt"
};
void PrintTo(const PathCase& row, std::ostream* os) { *os << row.label; }

class CopyPath : public testing::TestWithParam<PathCase> {};

TEST_P(CopyPath, IsNamedAsExplorerNamesCopies)
{
    const PathCase& row = GetParam();
    EXPECT_EQ(row.extension ? NumberedCopyPath(row.stem, row.n, row.extension) : NumberedCopyPath(row.stem, row.n),
              row.path);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CopyPath,
    testing::Values(PathCase{"FirstIsTheNameItself", "C:\\笔记\\2024年3月5日9时7分3秒", 1,
                             "C:\\笔记\\2024年3月5日9时7分3秒.txt"},
                    PathCase{"Second", "C:\\笔记\\2024年3月5日9时7分3秒", 2, "C:\\笔记\\2024年3月5日9时7分3秒 (2).txt"},
                    PathCase{"Third", "2024年3月5日", 3, "2024年3月5日 (3).txt"},
                    PathCase{"TwoDigits", "a", 10, "a (10).txt"},
                    PathCase{"TheLimit", "a", kMaxCopies, "a (1000).txt"},
                    PathCase{"ZeroIsTheNameItself", "a", 0, "a.txt"},
                    PathCase{"NameAloneFirst", "会议纪要", 1, "会议纪要", ""},
                    PathCase{"NameAloneSecond", "会议纪要", 2, "会议纪要 (2)", ""}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.label); });

// --- the walk, on real files --------------------------------------------------

using namespace test_files;

const std::string kText = "剪贴板上的新内容\r\n";
const std::string kOther = "已有的其他内容\r\n";

// Each test works in its own folder under the Windows temp folder, with the
// stem of one time name.
class CopyWalk : public TempFolder {
protected:
    CopyWalk() : TempFolder("cliptext_copies") {}
    void SetUp() override
    {
        TempFolder::SetUp();
        stem_ = folder_ + kTimeName;
    }

    std::string Copy(unsigned n) const { return NumberedCopyPath(stem_, n); }
    static std::string Name(unsigned n) { return NumberedCopyPath(kTimeName, n); }

    std::string stem_;
};

// What is under the copies' names beforehand, and where the text goes.
struct Taken {
    unsigned copy;
    std::string bytes;  // kFolder: a folder of that name
};
const std::string kFolder = "<folder>";

struct WalkCase {
    const char* label;
    std::vector<Taken> taken;
    std::string text;
    CopySaveResult expected;
};
void PrintTo(const WalkCase& row, std::ostream* os) { *os << row.label; }

class WalkingCopies : public CopyWalk {
protected:
    // Puts what `c` says under the copies' names, saves its text and checks
    // where it went and that nothing else changed.
    void Walk(const WalkCase& c)
    {
        std::vector<std::string> names;
        for (const Taken& t : c.taken) {
            if (t.bytes == kFolder) {
                ASSERT_TRUE(CreateDirectoryA(Copy(t.copy).c_str(), nullptr));
            } else {
                ASSERT_TRUE(Put(Copy(t.copy), t.bytes));
            }
            names.push_back(Name(t.copy));
        }
        EXPECT_EQ(SaveAsNewCopy(stem_, View(c.text)), c.expected);
        if (c.expected.outcome == CopySave::Written) {
            EXPECT_TRUE(Read(Copy(c.expected.copy)) == c.text) << "copy " << c.expected.copy << " holds other bytes";
            names.push_back(Name(c.expected.copy));
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(NamesIn(folder_), names);
        for (const Taken& t : c.taken) {
            if (t.bytes != kFolder) {
                EXPECT_TRUE(Read(Copy(t.copy)) == t.bytes) << "copy " << t.copy << " changed";
            }
        }
    }
};

class TakenNames : public WalkingCopies, public testing::WithParamInterface<WalkCase> {};

TEST_P(TakenNames, TextGoesToTheFirstFreeCopyUnlessOneBeforeHoldsIt) { Walk(GetParam()); }

// A text longer than the pieces compared at a time, and one differing from it
// only in its last byte.
std::string LongText(char last)
{
    std::string text(3u << 20, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
    text.back() = last;
    return text;
}

std::string OneByteChanged(std::string text)
{
    text[0] ^= 1;
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Walk, TakenNames,
    testing::Values(
        WalkCase{"FreeName", {}, kText, {CopySave::Written, 1}},
        WalkCase{"NameHoldsTheText", {{1, kText}}, kText, {CopySave::AlreadySaved, 1}},
        WalkCase{"NameHoldsOtherBytes", {{1, kOther}}, kText, {CopySave::Written, 2}},
        WalkCase{"NameHoldsTheSameLengthOtherBytes", {{1, OneByteChanged(kText)}}, kText, {CopySave::Written, 2}},
        WalkCase{"NameHoldsTheTextAndMore", {{1, kText + "x"}}, kText, {CopySave::Written, 2}},
        WalkCase{"NameHoldsTheTextCutShort", {{1, kText.substr(0, 4)}}, kText, {CopySave::Written, 2}},
        WalkCase{"NameAndCopyTwoHoldOtherBytes", {{1, kOther}, {2, "第二个已有的文件"}}, kText, {CopySave::Written, 3}},
        WalkCase{"CopyTwoHoldsTheText", {{1, kOther}, {2, kText}}, kText, {CopySave::AlreadySaved, 2}},
        WalkCase{"CopyThreeHoldsTheText", {{1, kOther}, {2, kOther}, {3, kText}}, kText, {CopySave::AlreadySaved, 3}},
        // The copies are looked at up to the first free name, which takes the text.
        WalkCase{"FreeNameBeforeCopyTwo", {{2, kText}}, kText, {CopySave::Written, 1}},
        WalkCase{"FreeCopyTwoBeforeCopyThree", {{1, kOther}, {3, kText}}, kText, {CopySave::Written, 2}},
        WalkCase{"FolderOfTheName", {{1, kFolder}}, kText, {CopySave::Written, 2}},
        WalkCase{"EmptyTextAfterOtherBytes", {{1, kOther}}, "", {CopySave::Written, 2}},
        WalkCase{"EmptyTextOnAnEmptyFile", {{1, ""}}, "", {CopySave::AlreadySaved, 1}}),
    [](const testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.label); });

// The long cases make their texts when they run: made in the table, their
// megabytes would be copied into every case as the suite starts.
struct LongWalkCase {
    const char* label;
    WalkCase (*make)();
};
void PrintTo(const LongWalkCase& row, std::ostream* os) { *os << row.label; }

class LongTakenNames : public WalkingCopies, public testing::WithParamInterface<LongWalkCase> {};

TEST_P(LongTakenNames, TextGoesToTheFirstFreeCopyUnlessOneBeforeHoldsIt) { Walk(GetParam().make()); }

INSTANTIATE_TEST_SUITE_P(
    Walk, LongTakenNames,
    testing::Values(LongWalkCase{"LongTextDifferingInTheLastByte",
                                 [] {
                                     return WalkCase{"", {{1, LongText('!')}}, LongText('z'), {CopySave::Written, 2}};
                                 }},
                    LongWalkCase{"LongTextAlreadyInCopyTwo",
                                 [] {
                                     return WalkCase{"", {{1, LongText('!')}, {2, LongText('z')}}, LongText('z'),
                                                     {CopySave::AlreadySaved, 2}};
                                 }}),
    [](const testing::TestParamInfo<LongWalkCase>& info) { return std::string(info.param.label); });

TEST_F(CopyWalk, NameHoldingTheTextIsNotWrittenAgain)
{
    ASSERT_TRUE(Put(Copy(1), kText));
    WIN32_FILE_ATTRIBUTE_DATA before, after;
    ASSERT_TRUE(GetFileAttributesExA(Copy(1).c_str(), GetFileExInfoStandard, &before));
    EXPECT_EQ(SaveAsNewCopy(stem_, View(kText)), (CopySaveResult{CopySave::AlreadySaved, 1}));
    ASSERT_TRUE(GetFileAttributesExA(Copy(1).c_str(), GetFileExInfoStandard, &after));
    EXPECT_EQ(CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime), 0) << "written again";
}

struct KeptCase {
    const char* label;
    DWORD attribute;
};
void PrintTo(const KeptCase& row, std::ostream* os) { *os << row.label; }

class ProtectedName : public CopyWalk, public testing::WithParamInterface<KeptCase> {};

// A file that may not be replaced is taken like any other, and kept as it is.
TEST_P(ProtectedName, CountsAsTakenAndIsKept)
{
    ASSERT_TRUE(Put(Copy(1), kOther));
    SetFileAttributesA(Copy(1).c_str(), GetParam().attribute);
    const DWORD attributes = GetFileAttributesA(Copy(1).c_str());
    if (!(attributes & GetParam().attribute)) GTEST_SKIP() << "Wine cannot keep this attribute on the file system here";
    EXPECT_EQ(SaveAsNewCopy(stem_, View(kText)), (CopySaveResult{CopySave::Written, 2}));
    EXPECT_EQ(Read(Copy(1)), kOther);
    EXPECT_EQ(GetFileAttributesA(Copy(1).c_str()), attributes);
    EXPECT_EQ(Read(Copy(2)), kText);
}

INSTANTIATE_TEST_SUITE_P(Attributes, ProtectedName,
                         testing::Values(KeptCase{"ReadOnly", FILE_ATTRIBUTE_READONLY},
                                         KeptCase{"Hidden", FILE_ATTRIBUTE_HIDDEN},
                                         KeptCase{"System", FILE_ATTRIBUTE_SYSTEM}),
                         [](const testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.label); });

// Another program writing the file: what it holds cannot be known.
TEST_F(CopyWalk, FileOpenForWritingElsewhereCountsAsOtherBytes)
{
    ASSERT_TRUE(Put(Copy(1), kText));
    const HANDLE writer = CreateFileA(Copy(1).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(SaveAsNewCopy(stem_, View(kText)), (CopySaveResult{CopySave::Written, 2}));
    CloseHandle(writer);
    EXPECT_EQ(Read(Copy(1)), kText);
    EXPECT_EQ(Read(Copy(2)), kText);
}

TEST_F(CopyWalk, EveryCopyUpToTheLimitTakenWritesNothing)
{
    for (unsigned n = 1; n <= 3; ++n) ASSERT_TRUE(Put(Copy(n), kOther + std::to_string(n)));
    EXPECT_EQ(SaveAsNewCopy(stem_, View(kText), 3), (CopySaveResult{CopySave::AllTaken, 3}));
    EXPECT_EQ(NamesIn(folder_).size(), 3u);
    for (unsigned n = 1; n <= 3; ++n) EXPECT_EQ(Read(Copy(n)), kOther + std::to_string(n));
}

// --- the copy a proposed name takes ------------------------------------------

// A name proposed from a text's first line.
const char kProposal[] = "会议纪要 第3次";

struct FreeNameCase {
    const char* label;
    std::vector<Taken> taken;  // under the proposal's copies' names
    std::string free;          // the name given; empty: each of the three looked at is taken
};
void PrintTo(const FreeNameCase& row, std::ostream* os) { *os << row.label; }

class FreeCopyName : public CopyWalk, public testing::WithParamInterface<FreeNameCase> {};

TEST_P(FreeCopyName, IsTheFirstCopyNothingHasAndMakesNothing)
{
    const std::string stem = folder_ + kProposal;
    for (const Taken& t : GetParam().taken) {
        if (t.bytes == kFolder) {
            ASSERT_TRUE(CreateDirectoryA(NumberedCopyPath(stem, t.copy).c_str(), nullptr));
        } else {
            ASSERT_TRUE(Put(NumberedCopyPath(stem, t.copy), t.bytes));
        }
    }
    const std::vector<std::string> before = NamesIn(folder_);
    // Given with or without its last backslash, as the desktop folder comes with one.
    EXPECT_EQ(FirstFreeCopyName(folder_.substr(0, folder_.size() - 1), kProposal, 3), GetParam().free);
    EXPECT_EQ(FirstFreeCopyName(folder_, kProposal, 3), GetParam().free);
    EXPECT_EQ(NamesIn(folder_), before);
}

INSTANTIATE_TEST_SUITE_P(
    Proposals, FreeCopyName,
    testing::Values(FreeNameCase{"FreeName", {}, kProposal},
                    FreeNameCase{"NameTaken", {{1, kOther}}, std::string(kProposal) + " (2)"},
                    FreeNameCase{"NameTakenByAnEmptyFile", {{1, ""}}, std::string(kProposal) + " (2)"},
                    FreeNameCase{"NameAndCopyTwoTaken", {{1, kOther}, {2, kFolder}}, std::string(kProposal) + " (3)"},
                    FreeNameCase{"FreeNameBeforeCopyTwo", {{2, kOther}}, kProposal},
                    FreeNameCase{"FreeCopyTwoBeforeCopyThree", {{1, kOther}, {3, kOther}},
                                 std::string(kProposal) + " (2)"},
                    FreeNameCase{"EveryCopyUpToTheLimitTaken", {{1, kOther}, {2, kOther}, {3, kFolder}}, ""}),
    [](const testing::TestParamInfo<FreeNameCase>& info) { return std::string(info.param.label); });

// --- a folder that refuses the write: the walk stops at the first free name ---

TEST_F(CopyWalk, MissingFolderStopsAtTheName)
{
    const std::string stem = folder_ + "没有的文件夹\\" + kTimeName;
    EXPECT_EQ(SaveAsNewCopy(stem, View(kText)), (CopySaveResult{CopySave::Refused, 1}));
    EXPECT_TRUE(NamesIn(folder_).empty()) << "the folder was made";
}

// The name itself fits into MAX_PATH, its copy (2) does not.
TEST_F(CopyWalk, CopyPathTooLongStopsAtCopyTwo)
{
    const std::size_t length = MAX_PATH - 1 - std::string(".txt").size();
    if (folder_.size() + 8 > length) GTEST_SKIP() << "the temp folder's path is too long here";
    const std::string stem = folder_ + std::string(length - folder_.size(), 'a');
    ASSERT_EQ(NumberedCopyPath(stem, 1).size(), MAX_PATH - 1u);
    ASSERT_TRUE(Put(NumberedCopyPath(stem, 1), kOther));
    EXPECT_EQ(SaveAsNewCopy(stem, View(kText)), (CopySaveResult{CopySave::Refused, 2}));
    EXPECT_EQ(NamesIn(folder_).size(), 1u);
}

// The copy is created, its text does not fit and it is removed again.
TEST_F(CopyWalk, FullDriveStopsAtTheFirstFreeCopy)
{
    const std::string drive = SmallDrive();
    if (drive.empty()) GTEST_SKIP() << "no small drive: scripts/test.sh mounts a 1 MB one as S:";
    const std::string folder = drive + "unit_copies\\";
    MakeEmptyFolder(folder);
    const std::string stem = folder + kTimeName;
    ASSERT_TRUE(Put(NumberedCopyPath(stem, 1), kOther));
    const std::string text(2u << 20, 'n');
    EXPECT_EQ(SaveAsNewCopy(stem, View(text)), (CopySaveResult{CopySave::Refused, 2}));
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{Name(1)});
    EXPECT_EQ(Read(NumberedCopyPath(stem, 1)), kOther);
    Empty(folder);
    RemoveDirectoryA(folder.c_str());
}

}  // namespace
