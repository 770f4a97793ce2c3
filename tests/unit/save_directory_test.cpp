/*
 * Tests reading and writing the Set.dat settings file through a fixture whose folder_, Write,
 * Read, Exists and SetDat are used throughout. LoadSaveDirectory reads the HH key of [Set] and
 * falls back to DesktopDirectory. StoreSaveDirectory and StoreSetting write one key each. Their
 * output is compared byte for byte with what WritePrivateProfileStringA makes of the same file in
 * place. A second thread keeps storing while this one reads, to show no reader sees a shortened
 * file. A set of obstacles shows that a failed store keeps the old bytes, reports the Windows
 * error and leaves only Set.dat in the folder.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <thread>
#include <vector>

#include "config/save_directory.h"
#include "set_dat_folder.h"
#include "temp_folder.h"

namespace {

class SetDatTest : public SetDatFolder {
protected:
    SetDatTest() : SetDatFolder("cliptext_setdat") {}
};

TEST_F(SetDatTest, DesktopFolderEndsWithABackslash)
{
    const Text desktop = DesktopDirectory();
    ASSERT_FALSE(desktop.empty());
    // A trailing backslash means a file name can follow the folder directly.
    EXPECT_EQ(desktop.back(), '\\');
    EXPECT_NE(GetFileAttributesA(desktop.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(SetDatTest, FirstStartFallsBackToTheDesktopAndCreatesNoFile)
{
    EXPECT_EQ(LoadSaveDirectory(folder_), DesktopDirectory());
    // Loading must not create Set.dat when it is absent.
    EXPECT_FALSE(Exists());
}

struct ReadCase {
    const char* name;
    std::string file;
    std::string expected;  // empty: the desktop folder
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class SetDatReading : public SetDatTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(SetDatReading, GivesTheSaveDirectory)
{
    Write(GetParam().file);
    // An empty expected value stands for the desktop folder, which is only known at run time.
    EXPECT_EQ(LoadSaveDirectory(folder_), GetParam().expected.empty() ? DesktopDirectory() : GetParam().expected);
}

// 3 + 20000 characters, far past the length a read keeps.
const std::string kLongValue = "C:\\" + std::string(20000, 'a');

// Blanks are trimmed at both ends, and a value of blanks alone falls back to the desktop. Section
// and key names match in any letter case. GBK bytes pass through unchanged. The 20003-character
// value comes back as its first 10239 characters.
INSTANTIATE_TEST_SUITE_P(
    Files, SetDatReading,
    testing::Values(ReadCase{"Plain", "[Set]\r\nHH=D:\\texts\r\n", "D:\\texts"},
                    ReadCase{"EmptyValue", "[Set]\r\nHH=\r\n", ""},
                    ReadCase{"OnlyBlanks", "[Set]\r\nHH=    \r\n", ""},
                    ReadCase{"BlanksAround", "[Set]\r\nHH=   D:\\texts  \r\n", "D:\\texts"},
                    ReadCase{"OtherLetterCase", "[set]\r\nhh=D:\\lower\r\n", "D:\\lower"},
                    ReadCase{"Chinese", "[Set]\r\nHH=D:\\\xD6\xD0\xCE\xC4\r\n", "D:\\\xD6\xD0\xCE\xC4"},
                    ReadCase{"NoKey", "[Set]\r\nOther=D:\\x\r\n", ""},
                    ReadCase{"OtherSection", "[Else]\r\nHH=D:\\x\r\n", ""},
                    ReadCase{"LongValueCut", "[Set]\r\nHH=" + kLongValue + "\r\n", kLongValue.substr(0, 10239)}));

TEST_F(SetDatTest, StoringIntoANewFileWritesTwoLines)
{
    StoreSaveDirectory("D:\\texts", folder_);
    // A new file gets the section line and the key line, each ended by CR LF.
    EXPECT_EQ(Read(), "[Set]\r\nHH=D:\\texts\r\n");
}

// The replacement keeps what else the file is: a hidden Set.dat stays hidden.
TEST_F(SetDatTest, StoringKeepsSetDatHidden)
{
    Write("[Set]\r\nHH=D:\\old\r\n");
    ASSERT_TRUE(SetFileAttributesA(SetDat().c_str(), FILE_ATTRIBUTE_HIDDEN));
    // Asserts the attribute held, otherwise the later check would prove nothing.
    ASSERT_TRUE(GetFileAttributesA(SetDat().c_str()) & FILE_ATTRIBUTE_HIDDEN) << "the attribute did not hold";
    EXPECT_TRUE(StoreSaveDirectory("D:\\new", folder_).stored);
    EXPECT_EQ(Read(), "[Set]\r\nHH=D:\\new\r\n");
    EXPECT_TRUE(GetFileAttributesA(SetDat().c_str()) & FILE_ATTRIBUTE_HIDDEN) << "Set.dat is no longer hidden";
    // Clears the hidden attribute before the test ends.
    SetFileAttributesA(SetDat().c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(SetDatTest, StoringAnEmptyValueKeepsTheKey)
{
    StoreSaveDirectory("", folder_);
    // An empty value is written as the bare key, and it loads as the desktop folder.
    EXPECT_EQ(Read(), "[Set]\r\nHH=\r\n");
    EXPECT_EQ(LoadSaveDirectory(folder_), DesktopDirectory());
}

TEST_F(SetDatTest, StoringReplacesOnlyTheKeyLine)
{
    // HH keeps its place between X and Y, and the lines outside [Set] are untouched.
    Write("[First]\r\na=1\r\n[Set]\r\nX=2\r\nHH=old\r\nY=3\r\n[Last]\r\nb=4\r\n");
    StoreSaveDirectory("C:\\new", folder_);
    EXPECT_EQ(Read(), "[First]\r\na=1\r\n[Set]\r\nX=2\r\nHH=C:\\new\r\nY=3\r\n[Last]\r\nb=4\r\n");
}

// Storing a key keeps every line the program does not own exactly as the
// profile functions keep them when they write the file in place: other
// sections, unknown keys, comments, blank lines, a GBK folder, the line
// endings and a Unicode file's encoding.
struct KeepCase {
    const char* name;
    // The whole starting file, or none when Set.dat must not exist.
    std::optional<std::string> file;  // none: no Set.dat
    const char* key;
    const char* value;
};

void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.name; }

class SetDatStoring : public SetDatTest, public testing::WithParamInterface<KeepCase> {};

std::string Notes(int lines)
{
    std::string notes = "[Notes]\r\n";
    for (int i = 0; i < lines; ++i) {
        notes += 'n';
        notes += std::to_string(1000 + i);
        notes += "=a note the program never reads\r\n";
    }
    return notes;
}

TEST_P(SetDatStoring, KeepsWhatTheProfileFunctionsKeepAndLeavesNoCopy)
{
    const KeepCase& c = GetParam();
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string reference = std::string(temp) + "cliptext_setdat_reference.dat";
    // Removes a reference left by an earlier run, so the no-file case really starts without one.
    DeleteFileA(reference.c_str());
    if (c.file) {
        Write(*c.file);
        ASSERT_TRUE(test_files::Put(reference, *c.file));
    }
    // The reference is what the profile function makes of the same file when it writes in place.
    ASSERT_TRUE(WritePrivateProfileStringA("Set", c.key, c.value, reference.c_str()));
    const std::optional<std::string> inPlace = test_files::Read(reference);
    DeleteFileA(reference.c_str());
    ASSERT_TRUE(inPlace);
    // Asserts the write changed the reference, otherwise the comparison would show nothing.
    ASSERT_NE(inPlace, c.file) << "the case changes nothing";

    const SettingWrite write = StoreSetting(c.key, c.value, folder_);
    EXPECT_TRUE(write.stored) << write.error;
    EXPECT_EQ(Read(), *inPlace);
    // Only Set.dat may remain, so no temporary copy from the store is left behind.
    EXPECT_EQ(test_files::NamesIn(folder_ + "\\"), std::vector<std::string>{"Set.dat"});
}

// The Unicode case must stay UTF-16 with its byte-order mark. The large case is about 11 KB.
INSTANTIATE_TEST_SUITE_P(
    Files, SetDatStoring,
    testing::Values(
        KeepCase{"NoFile", std::nullopt, "HH", "D:\\texts"},
        KeepCase{"EmptyFile", std::string(), "WindowLeft", "12"},
        KeepCase{"OtherSectionsAndKeys", "[First]\r\na=1\r\n[Set]\r\nX=2\r\nHH=old\r\nY=3\r\n[Last]\r\nb=4\r\n",
                 "WindowTop", "-40"},
        KeepCase{"Comments", "; written by hand\r\n[Set]\r\n; the folder\r\nHH=D:\\x\r\n# more\r\n[Else]\r\n;c\r\n",
                 "Opacity", "90"},
        KeepCase{"BlankLinesAndBlanks", "[Set]\r\n\r\n  HH  =  D:\\x  \r\n\r\n[Else]\r\n k = v \r\n\r\n", "HH",
                 "D:\\y"},
        KeepCase{"GbkFolder", "[Set]\r\nHH=D:\\\xD6\xD0\xCE\xC4\r\nHotKey=None\r\n", "HotKey", "Ctrl+Alt+Q"},
        KeepCase{"LineFeedsOnly", "[Set]\nHH=D:\\x\n[Else]\nk=v\n", "SaveEveryCopy", "1"},
        KeepCase{"NoEndOfLastLine", "[Else]\r\nk=v", "CollectIntoOneFile", "0"},
        KeepCase{"UnicodeFile", std::string("\xFF\xFE[\0S\0e\0t\0]\0\r\0\n\0H\0H\0=\0D\0:\0\\\0x\0\r\0\n\0", 34),
                 "WindowLeft", "3"},
        // Longer than the pieces it is copied in.
        KeepCase{"LargeFile", "[Set]\r\nHH=D:\\x\r\n" + Notes(300), "WindowLeft", "7"}),
    [](const testing::TestParamInfo<KeepCase>& info) { return std::string(info.param.name); });

// Another program reading Set.dat while the window is dragged again and
// again (a sync client, an editor) finds the old file or the new one, never
// one cut short.
TEST_F(SetDatTest, AReaderNeverFindsItCutShort)
{
    // 200 lines, 7609 bytes, that stay at the file's end through every store, so a shortened file
    // loses part of them.
    const std::string notes = Notes(200);
    Write("[Set]\r\nHH=D:\\x\r\nWindowLeft=1\r\n" + notes);
    constexpr int kStores = 30;
    std::atomic<int> begun{0};
    int stored = 0;
    std::thread storing([&] {
        for (int i = 1; i <= kStores; ++i) {
            // Published before each store starts, so the reader knows a new store has begun.
            begun = i;
            // Alternates a 7-character and a 1-character value, so the file's length changes with
            // every store.
            stored += StoreSetting("WindowLeft", i % 2 ? "1234567" : "1", folder_).stored;
        }
    });
    // A few reads as each store begins, as programs that poll would now and then.
    int reads = 0, cut = 0;
    // Spins with a yield until begun moves, then makes three reads for that store.
    for (int seen = 0; seen < kStores; std::this_thread::yield()) {
        if (begun == seen) continue;
        seen = begun;
        for (int look = 0; look < 3; ++look) {
            // The reader shares read, write and delete, so its open handle allows others to write,
            // rename or delete the file.
            const HANDLE file = CreateFileA(SetDat().c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, 0, nullptr);
            // A failed open is not counted as a read.
            if (file == INVALID_HANDLE_VALUE) continue;
            std::string bytes;
            char piece[65536];
            DWORD got = 0;
            while (ReadFile(file, piece, sizeof piece, &got, nullptr) && got > 0) bytes.append(piece, got);
            CloseHandle(file);
            ++reads;
            // A read counts as cut when it is shorter than the notes or does not end with them.
            cut += bytes.size() < notes.size() || bytes.compare(bytes.size() - notes.size(), notes.size(), notes) != 0;
        }
    }
    storing.join();
    EXPECT_EQ(cut, 0) << "of " << reads << " reads";
    EXPECT_GT(reads, 0);
    EXPECT_GT(stored, 0);
    const std::string last = Read();
    // Store 30 writes 1; 1234567 is accepted as well, since the count of successful stores may
    // fall short of 30.
    EXPECT_TRUE(last == "[Set]\r\nHH=D:\\x\r\nWindowLeft=1\r\n" + notes ||
                last == "[Set]\r\nHH=D:\\x\r\nWindowLeft=1234567\r\n" + notes)
        << last.substr(0, 64);
}

// A Set.dat that cannot be replaced keeps its bytes, and no copy is left.
enum class Obstacle { HeldOpen, HeldOpenReadsShared, IsAFolder, FullDrive, ReadOnly };

struct FailCase {
    const char* name;
    Obstacle obstacle;
    // The Windows error the failed store must report.
    DWORD error;
};

void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class SetDatNotStored : public testing::TestWithParam<FailCase> {};

// Fills the drive of `folder` to the last byte; the filler is `folder`\fill.
bool FillDrive(const std::string& folder)
{
    const HANDLE file = CreateFileA((folder + "fill").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const std::string piece(4096, 'f');
    DWORD written = 0;
    for (DWORD size : {4096u, 512u, 1u})
        while (WriteFile(file, piece.data(), size, &written, nullptr) && written == size) {
        }
    CloseHandle(file);
    return true;
}

TEST_P(SetDatNotStored, LeavesSetDatAsItWas)
{
    const FailCase& c = GetParam();
    std::string folder;
    if (c.obstacle == Obstacle::FullDrive) {
        folder = test_files::SmallDrive();
        // The full-drive case needs a small drive and is skipped without one.
        if (folder.empty()) GTEST_SKIP() << "no small drive: scripts/test.sh mounts a 1 MB one as S:";
        folder += "unit_setdat\\";
    } else {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        folder = std::string(temp) + "cliptext_setdat_fail\\";
    }
    test_files::MakeEmptyFolder(folder);
    const std::string setDat = folder + "Set.dat";
    // 4090 bytes, one 4 KB page of the small drive; with the key stored, two.
    const std::string before = "[Set]\r\nHH=D:\\x\r\n" + Notes(120).substr(0, 4072) + "\r\n";
    HANDLE held = INVALID_HANDLE_VALUE;
    if (c.obstacle == Obstacle::IsAFolder) {
        // Set.dat is made a folder, so there is no file to replace.
        ASSERT_TRUE(CreateDirectoryA(setDat.c_str(), nullptr));
    } else {
        ASSERT_TRUE(test_files::Put(setDat, before));
    }
    if (c.obstacle == Obstacle::HeldOpen || c.obstacle == Obstacle::HeldOpenReadsShared) {
        // HeldOpen shares nothing; HeldOpenReadsShared shares reading only, so a writer is still
        // refused.
        held = CreateFileA(setDat.c_str(), GENERIC_READ, c.obstacle == Obstacle::HeldOpen ? 0 : FILE_SHARE_READ,
                           nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
    }
    if (c.obstacle == Obstacle::FullDrive) {
        ASSERT_TRUE(FillDrive(folder));
    }
    if (c.obstacle == Obstacle::ReadOnly) {
        ASSERT_TRUE(SetFileAttributesA(setDat.c_str(), FILE_ATTRIBUTE_READONLY));
    }

    // The folder is passed without its trailing backslash, the form folder_ has in the other
    // tests.
    const SettingWrite write = StoreSetting("WindowLeft", "1234", folder.substr(0, folder.size() - 1));
    // The handle is closed only after the store, so that the store met it and the cleanup can
    // delete the file.
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    EXPECT_FALSE(write.stored);
    EXPECT_EQ(write.error, c.error);
    if (c.obstacle == Obstacle::IsAFolder) {
        EXPECT_NE(GetFileAttributesA(setDat.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u);
        EXPECT_EQ(test_files::NamesIn(folder), std::vector<std::string>{"Set.dat"});
        RemoveDirectoryA(setDat.c_str());
    } else {
        EXPECT_EQ(test_files::Read(setDat), before) << "Set.dat changed";
        std::vector<std::string> left = test_files::NamesIn(folder);
        // The filler is expected in the folder, so it is dropped before the comparison.
        if (c.obstacle == Obstacle::FullDrive) left.erase(std::find(left.begin(), left.end(), "fill"));
        EXPECT_EQ(left, std::vector<std::string>{"Set.dat"});
    }
    // Clears read-only so the folder can be emptied and removed.
    SetFileAttributesA(setDat.c_str(), FILE_ATTRIBUTE_NORMAL);
    test_files::Empty(folder);
    RemoveDirectoryA(folder.c_str());
}

// A folder named Set.dat and a read-only file both give access denied, and both kinds of hold give
// a sharing violation.
INSTANTIATE_TEST_SUITE_P(
    Obstacles, SetDatNotStored,
    testing::Values(FailCase{"HeldOpen", Obstacle::HeldOpen, ERROR_SHARING_VIOLATION},
                    FailCase{"HeldOpenReadsShared", Obstacle::HeldOpenReadsShared, ERROR_SHARING_VIOLATION},
                    FailCase{"IsAFolder", Obstacle::IsAFolder, ERROR_ACCESS_DENIED},
                    FailCase{"FullDrive", Obstacle::FullDrive, ERROR_DISK_FULL},
                    FailCase{"ReadOnly", Obstacle::ReadOnly, ERROR_ACCESS_DENIED}),
    [](const testing::TestParamInfo<FailCase>& info) { return std::string(info.param.name); });

}  // namespace
