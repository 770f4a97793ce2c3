// The file writer on real files: the exact bytes in a new and in a replaced
// file, the rename that does the replace where ReplaceFileA refuses, and
// what a refused or failed write leaves: the old file as it was, no
// temporary ~cliptext*.tmp file, no partial new file.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "capture/file_writer.h"
#include "temp_folder.h"

namespace {

using namespace test_files;

// Narrow literals are code page 936, as the program's names.
const char kName[] = "剪贴板文本.txt";
const std::string kOld = "已有的旧内容\r\n";
const std::string kNew = "剪贴板上的新内容\r\n";

// The writer's pieces are 1 MB.
constexpr std::size_t kMegabyte = 1 << 20;

// `size` bytes of every value in no short period, so that a byte lost,
// doubled or moved shows.
std::string Pattern(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251 + seed) & 0xFF);
    return bytes;
}

class FileWriter : public TempFolder {
protected:
    FileWriter() : TempFolder("cliptext_writer") {}
    std::string Target() const { return folder_ + kName; }
};

using Names = std::vector<std::string>;

// --- exact bytes --------------------------------------------------------------

// The bytes are made by the case that writes them: made here, every
// megabyte would be copied into each case as the suite starts.
struct BytesCase {
    const char* label;
    std::string (*make)();
};
void PrintTo(const BytesCase& row, std::ostream* os) { *os << row.label; }

class ExactBytes : public FileWriter, public testing::WithParamInterface<BytesCase> {};

TEST_P(ExactBytes, NewFileHoldsThem)
{
    const std::string bytes = GetParam().make();
    ASSERT_TRUE(WriteBytesToFile(Target(), View(bytes)));
    EXPECT_TRUE(Read(Target()) == bytes) << "the file holds other bytes";
    EXPECT_EQ(NamesIn(folder_), Names{kName});
}

TEST_P(ExactBytes, NewFileMadeOnlyWhereNoneWasHoldsThem)
{
    const std::string bytes = GetParam().make();
    ASSERT_TRUE(WriteBytesToNewFile(Target(), View(bytes)));
    EXPECT_TRUE(Read(Target()) == bytes) << "the file holds other bytes";
    EXPECT_EQ(NamesIn(folder_), Names{kName});
}

// The old file is longer than all but the longest text: nothing of its tail
// may stay.
TEST_P(ExactBytes, ReplacedFileHoldsThemAndNothingOfTheOld)
{
    const std::string bytes = GetParam().make();
    ASSERT_TRUE(Put(Target(), Pattern(2 * kMegabyte + 3, 99)));
    ASSERT_TRUE(WriteBytesToFile(Target(), View(bytes)));
    EXPECT_TRUE(Read(Target()) == bytes) << "the file holds other bytes";
    EXPECT_EQ(NamesIn(folder_), Names{kName}) << "a temporary file was left";
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ExactBytes,
    testing::Values(BytesCase{"Empty", [] { return std::string(); }}, BytesCase{"ChineseText", [] { return kNew; }},
                    BytesCase{"EveryByteValue", [] { return Pattern(512, 0); }},
                    BytesCase{"OnePiece", [] { return Pattern(kMegabyte, 1); }},
                    BytesCase{"OnePieceAndOneByte", [] { return Pattern(kMegabyte + 1, 2); }},
                    BytesCase{"ThreePiecesAndSome", [] { return Pattern(3 * kMegabyte + 17, 3); }}),
    [](const testing::TestParamInfo<BytesCase>& info) { return std::string(info.param.label); });

// --- the rename where ReplaceFileA refuses ------------------------------------

// Wine's ReplaceFileA makes a file of its own in the target's folder first,
// and for a bare name that folder comes out as "", which it refuses before
// it touches either file. The writer then renames its temporary file over
// the old one.
class InCurrentFolder : public FileWriter {
protected:
    void SetUp() override
    {
        FileWriter::SetUp();
        ASSERT_NE(GetCurrentDirectoryA(MAX_PATH, previous_), 0u);
        ASSERT_TRUE(SetCurrentDirectoryA(folder_.c_str()));
    }
    void TearDown() override
    {
        SetCurrentDirectoryA(previous_);
        FileWriter::TearDown();
    }

private:
    char previous_[MAX_PATH] = {};
};

TEST_F(InCurrentFolder, BareNameReplaceRefusedIsDoneByTheRename)
{
    ASSERT_TRUE(Put("probe.txt", kOld));
    ASSERT_TRUE(Put("probe.new", kNew));
    ASSERT_FALSE(ReplaceFileA("probe.txt", "probe.new", nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
        << "ReplaceFileA replaces a bare name here: this test no longer reaches the rename";
    ASSERT_EQ(Read("probe.txt"), kOld);
    ASSERT_EQ(Read("probe.new"), kNew);
    ASSERT_TRUE(DeleteFileA("probe.txt") && DeleteFileA("probe.new"));

    const std::string text = Pattern(kMegabyte + 5, 7);
    ASSERT_TRUE(Put(kName, kOld));
    EXPECT_TRUE(WriteBytesToFile(kName, View(text)));
    EXPECT_TRUE(Read(kName) == text) << "the file holds other bytes";
    EXPECT_EQ(NamesIn(folder_), Names{kName}) << "a temporary file was left";
}

// --- what is already there and is left alone ----------------------------------

// Under the target's name beforehand: a file with kOld or a folder; extra
// attributes; another program's handle on the file with this sharing.
struct KeptCase {
    const char* label;
    bool folder;
    DWORD attributes;
    std::optional<DWORD> openElsewhereSharing;
};
void PrintTo(const KeptCase& row, std::ostream* os) { *os << row.label; }

class KeptTarget : public FileWriter, public testing::WithParamInterface<KeptCase> {
protected:
    using Write = bool (*)(const Text&, Bytes);

    // Neither write may change the name's file or folder, or leave anything beside it.
    void ExpectLeftAlone(Write write)
    {
        const KeptCase& c = GetParam();
        if (c.folder) {
            ASSERT_TRUE(CreateDirectoryA(Target().c_str(), nullptr));
        } else {
            ASSERT_TRUE(Put(Target(), kOld));
        }
        if (c.attributes) {
            SetFileAttributesA(Target().c_str(), GetFileAttributesA(Target().c_str()) | c.attributes);
            if ((GetFileAttributesA(Target().c_str()) & c.attributes) != c.attributes)
                GTEST_SKIP() << "Wine cannot keep this attribute on the file system here";
        }
        const DWORD attributes = GetFileAttributesA(Target().c_str());
        HANDLE other = INVALID_HANDLE_VALUE;
        if (c.openElsewhereSharing) {
            other = CreateFileA(Target().c_str(), GENERIC_READ, *c.openElsewhereSharing, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(other, INVALID_HANDLE_VALUE);
        }
        EXPECT_FALSE(write(Target(), View(kNew)));
        if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
        EXPECT_EQ(NamesIn(folder_), Names{kName}) << "a temporary file was left";
        EXPECT_EQ(GetFileAttributesA(Target().c_str()), attributes);
        if (c.folder) {
            EXPECT_TRUE(NamesIn(Target() + "\\").empty());
        } else {
            EXPECT_EQ(Read(Target()), kOld);
        }
    }
};

TEST_P(KeptTarget, IsNotReplaced) { ExpectLeftAlone(WriteBytesToFile); }

TEST_P(KeptTarget, IsNotTakenForAFreeName) { ExpectLeftAlone(WriteBytesToNewFile); }

INSTANTIATE_TEST_SUITE_P(
    Targets, KeptTarget,
    testing::Values(KeptCase{"ReadOnly", false, FILE_ATTRIBUTE_READONLY, std::nullopt},
                    KeptCase{"Hidden", false, FILE_ATTRIBUTE_HIDDEN, std::nullopt},
                    KeptCase{"System", false, FILE_ATTRIBUTE_SYSTEM, std::nullopt},
                    KeptCase{"Folder", true, 0, std::nullopt},
                    KeptCase{"OpenElsewhereUnshared", false, 0, DWORD{0}},
                    KeptCase{"OpenElsewhereForReading", false, 0, DWORD{FILE_SHARE_READ}},
                    KeptCase{"OpenElsewhereSharingAll", false, 0,
                             DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}}),
    [](const testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.label); });

// --- nowhere to write ---------------------------------------------------------

TEST_F(FileWriter, MissingFolderWritesNothing)
{
    const std::string path = folder_ + "没有的文件夹\\" + kName;
    EXPECT_FALSE(WriteBytesToFile(path, View(kNew)));
    EXPECT_FALSE(WriteBytesToNewFile(path, View(kNew)));
    EXPECT_TRUE(NamesIn(folder_).empty()) << "something was made";
}

// --- the temporary file's name ------------------------------------------------

// Temporary files of another save by this process: the writer takes the
// first free name of its own and leaves theirs alone, and with none free
// writes nothing.
struct TakenCase {
    const char* label;
    unsigned taken;  // ~cliptext<pid>_0.tmp .. _<taken - 1>.tmp
    bool written;
};
void PrintTo(const TakenCase& row, std::ostream* os) { *os << row.label; }

class TakenTemporaryNames : public FileWriter, public testing::WithParamInterface<TakenCase> {};

TEST_P(TakenTemporaryNames, AreLeftAlone)
{
    char pid[16];
    std::snprintf(pid, sizeof pid, "%lx", GetCurrentProcessId());
    Names names{kName};
    for (unsigned n = 0; n < GetParam().taken; ++n) {
        const std::string name = "~cliptext" + std::string(pid) + "_" + std::to_string(n) + ".tmp";
        ASSERT_TRUE(Put(folder_ + name, "另一次保存 " + std::to_string(n)));
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    ASSERT_TRUE(Put(Target(), kOld));
    EXPECT_EQ(WriteBytesToFile(Target(), View(kNew)), GetParam().written);
    EXPECT_EQ(Read(Target()), GetParam().written ? kNew : kOld);
    EXPECT_EQ(NamesIn(folder_), names);
    for (unsigned n = 0; n < GetParam().taken; ++n) {
        EXPECT_EQ(Read(folder_ + "~cliptext" + pid + "_" + std::to_string(n) + ".tmp"),
                  "另一次保存 " + std::to_string(n));
    }
}

INSTANTIATE_TEST_SUITE_P(Temporary, TakenTemporaryNames,
                         testing::Values(TakenCase{"FirstTaken", 1, true}, TakenCase{"TwoTaken", 2, true},
                                         TakenCase{"AllHundredTaken", 100, false}),
                         [](const testing::TestParamInfo<TakenCase>& info) { return std::string(info.param.label); });

// --- a full drive -------------------------------------------------------------

// A text that does not fit: a new file is removed again, and a replace
// leaves the old file as it was and removes its temporary file.
struct FullCase {
    const char* label;
    bool (*write)(const Text&, Bytes);
    bool oldFile;
};
void PrintTo(const FullCase& row, std::ostream* os) { *os << row.label; }

class FullDrive : public testing::TestWithParam<FullCase> {
protected:
    void SetUp() override
    {
        const std::string drive = SmallDrive();
        if (drive.empty()) GTEST_SKIP() << "no small drive: scripts/test.sh mounts a 1 MB one as S:";
        folder_ = drive + "unit_writer\\";
        MakeEmptyFolder(folder_);
    }
    void TearDown() override
    {
        if (folder_.empty()) return;
        Empty(folder_);
        RemoveDirectoryA(folder_.c_str());
    }

    std::string folder_;
};

TEST_P(FullDrive, LeavesNoPartialFile)
{
    const std::string target = folder_ + kName;
    if (GetParam().oldFile) {
        ASSERT_TRUE(Put(target, kOld));
    }
    EXPECT_FALSE(GetParam().write(target, View(Pattern(2 * kMegabyte, 5))));
    if (GetParam().oldFile) {
        EXPECT_EQ(NamesIn(folder_), Names{kName}) << "a temporary file was left";
        EXPECT_EQ(Read(target), kOld);
    } else {
        EXPECT_TRUE(NamesIn(folder_).empty()) << "the partial file was left";
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, FullDrive,
                         testing::Values(FullCase{"NewFile", WriteBytesToFile, false},
                                         FullCase{"NewFileMadeOnlyWhereNoneWas", WriteBytesToNewFile, false},
                                         FullCase{"Replace", WriteBytesToFile, true}),
                         [](const testing::TestParamInfo<FullCase>& info) { return std::string(info.param.label); });

}  // namespace
