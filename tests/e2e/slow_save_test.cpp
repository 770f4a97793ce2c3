// 复制即保存 while a save is slow to write: every copy made meanwhile is
// saved, each once, under the time it was made, also when the window is
// closed right after it; and an end for want of memory waits for the write
// under way. The save folder is made slow by tests/e2e/slow_writes.c, which
// ctest preloads into Wine for these tests (tests SlowSave and SlowWrites);
// elsewhere they fail, since a folder that is not slow proves nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

using namespace e2e;

namespace {

constexpr DWORD kSlow = 30000;
constexpr DWORD kCopyGapMs = 150;  // between two copies a person makes
constexpr int kCopies = 10;

// The bytes of every file in the folder, one entry per file.
std::multiset<Bytes> TextsIn(const std::string& folder)
{
    std::multiset<Bytes> texts;
    for (const std::string& name : FileNamesIn(folder)) texts.insert(ReadFileBytes(folder + "\\" + name).value_or("?"));
    return texts;
}

struct SlowCase {
    const char* label;
    bool slowFolder;           // the save folder's writes wait
    std::size_t firstSize;     // the first copy's size: the save the others come during
};
void PrintTo(const SlowCase& row, std::ostream* os) { *os << row.label; }

class SlowSave : public ::testing::TestWithParam<SlowCase> {};

TEST_P(SlowSave, EveryCopyMadeDuringItIsSavedOnce)
{
    const SlowCase& c = GetParam();
    const std::string folder = FreshProgramFolder(std::string("slow_") + c.label);
    const std::string out = folder + (c.slowFolder ? "\\slow-folder" : "\\out");
    MakeFolder(out);
    if (c.slowFolder) {
        // A write there must wait, or the row shows nothing.
        const ULONGLONG start = GetTickCount64();
        ASSERT_TRUE(WriteFileBytes(out + "\\probe.txt", "x"));
        ASSERT_GE(GetTickCount64() - start, 150u) << "the folder is not slow: run through ctest, which preloads "
                                                     "slow_writes.so (scripts/test.sh builds it)";
        DeleteFileA((out + "\\probe.txt").c_str());
    }
    ASSERT_TRUE(WriteFileBytes(folder + "\\Set.dat", "[Set]\r\nHH=" + out + "\r\nSaveEveryCopy=1\r\n"));
    App app(folder);
    std::multiset<Bytes> texts;
    const Bytes first = LinesOfText(c.firstSize);
    ASSERT_TRUE(PutTextOnClipboard(first));
    texts.insert(first);
    PauseBetweenCopies(kCopyGapMs);
    for (int i = 2; i <= kCopies; ++i) {
        const Bytes text = "第" + std::to_string(i) + "段摘录";
        ASSERT_TRUE(PutTextOnClipboard(text));
        texts.insert(text);
        PauseBetweenCopies(kCopyGapMs);
    }
    EXPECT_TRUE(WaitUntil([&] { return FileNamesIn(out).size() >= kCopies; }, kSlow))
        << FileNamesIn(out).size() << " of " << kCopies << " copies saved";
    ASSERT_TRUE(app.WaitForMessageLoop(kSlow));
    const std::multiset<Bytes> saved = TextsIn(out);
    std::string missing;
    for (const Bytes& text : texts)
        if (saved.count(text) != texts.count(text)) missing += " '" + text.substr(0, 16) + "'";
    EXPECT_TRUE(saved == texts) << saved.size() << " files; saved other than once:" << missing;
    EXPECT_TRUE(NoticesOf(app.Pid()).empty()) << TextOf(NoticesOf(app.Pid()).front());
}

INSTANTIATE_TEST_SUITE_P(Folders, SlowSave,
                         ::testing::Values(SlowCase{"SlowFolder", true, 8 << 10},
                                           SlowCase{"SixtyFourMegabytesLocally", false, std::size_t{64} << 20}),
                         [](const auto& info) { return std::string(info.param.label); });

// --- test SlowWrites: each write waits 150 ms --------------------------------

// A write into `folder` waits, or the row that needs it shows nothing.
::testing::AssertionResult WritesWait(const std::string& folder)
{
    const ULONGLONG start = GetTickCount64();
    if (!WriteFileBytes(folder + "\\probe.txt", "x")) return ::testing::AssertionFailure() << "cannot write there";
    const ULONGLONG took = GetTickCount64() - start;
    DeleteFileA((folder + "\\probe.txt").c_str());
    if (took >= 100) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the folder is not slow: run through ctest, which preloads "
                                            "slow_writes.so (scripts/test.sh builds it)";
}

// A fresh program whose save folder is `out` in its folder: slow-folder when
// `slow`, with `settings` in Set.dat beside it.
std::string ProgramSavingInto(const std::string& name, bool slow, const std::string& settings, std::string& out)
{
    const std::string folder = FreshProgramFolder(name);
    out = folder + (slow ? "\\slow-folder" : "\\out");
    MakeFolder(out);
    EXPECT_TRUE(!slow || WritesWait(out));
    EXPECT_TRUE(WriteFileBytes(folder + "\\Set.dat", "[Set]\r\nHH=" + out + "\r\n" + settings));
    return folder;
}

// The texts of `expected` not in `saved` exactly as often, by their starts.
std::string Missing(const std::multiset<Bytes>& expected, const std::multiset<Bytes>& saved)
{
    std::string missing;
    for (const Bytes& text : expected)
        if (saved.count(text) != expected.count(text)) missing += " '" + text.substr(0, 16) + "'";
    return missing;
}

// Ten copies, the window closed right after the last: every one is written
// before the program ends.
struct CloseCase {
    const char* label;
    bool slowFolder;            // the copies wait for slow saves as the window closes
    std::size_t firstSize;      // 0 for a short text like the others
    void (*close)(const App&);  // right after the last copy
};
void PrintTo(const CloseCase& row, std::ostream* os) { *os << row.label; }

class CopiesBeforeTheClose : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CopiesBeforeTheClose, AreAllWritten)
{
    const CloseCase& c = GetParam();
    std::string out;
    const std::string folder = ProgramSavingInto(std::string("slow_close_") + c.label, c.slowFolder,
                                                 "SaveEveryCopy=1\r\n", out);
    App app(folder);
    std::multiset<Bytes> texts;
    for (int i = 1; i <= kCopies; ++i) {
        const Bytes text = i == 1 && c.firstSize ? LinesOfText(c.firstSize) : "关闭前第" + std::to_string(i) + "段";
        ASSERT_TRUE(PutTextOnClipboard(text));
        texts.insert(text);
        if (i < kCopies) PauseBetweenCopies(kCopyGapMs);
    }
    // Within the last copy's pause: the catching thread has yet to read it.
    const std::size_t written = FileNamesIn(out).size();
    c.close(app);
    // Copies 1 to 9 still to be written: at least two, so that one still waits
    // when the close is handled a moment later.
    if (c.slowFolder) {
        ASSERT_LE(written, static_cast<std::size_t>(kCopies - 3)) << "the saves kept up";
    }
    EXPECT_EQ(app.WaitForExit(kSlow), std::optional<DWORD>(0));
    const std::multiset<Bytes> saved = TextsIn(out);
    EXPECT_TRUE(saved == texts) << saved.size() << " files; saved other than once:" << Missing(texts, saved);
}

INSTANTIATE_TEST_SUITE_P(
    SlowWrites, CopiesBeforeTheClose,
    ::testing::Values(
        // Esc is taken at once: the last copy is still settling in the catching thread.
        CloseCase{"EscWhileTheLastSettles", false, 0, [](const App&) { PressKey(VK_ESCAPE); }},
        // The window is writing the first copy, and the others wait for it.
        CloseCase{"CloseRequestWhileCopiesWait", true, 4 << 20,
                  [](const App& app) { PostMessageA(app.Main(), WM_CLOSE, 0, 0); }}),
    [](const auto& info) { return std::string(info.param.label); });

// Two copies a second apart, the first so large that writing it takes more
// than two seconds: the second one's file or time line still tells the
// second it was made, not the one it was written in.
struct StampCase {
    const char* label;
    const char* settings;  // in Set.dat beside HH
    bool collecting;
};
void PrintTo(const StampCase& row, std::ostream* os) { *os << row.label; }

class CopyTimes : public ::testing::TestWithParam<StampCase> {};

ULONGLONG SizeOf(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return ULARGE_INTEGER{{data.nFileSizeLow, data.nFileSizeHigh}}.QuadPart;
}

bool Among(const std::string& name, const std::vector<std::string>& names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_P(CopyTimes, AreWhenTheCopiesWereMade)
{
    const StampCase& c = GetParam();
    std::string out;
    const std::string folder = ProgramSavingInto(std::string("slow_times_") + c.label, true, c.settings, out);
    App app(folder);
    // 16 MB: 16 writes of 1 MB, each waiting 150 ms.
    const Bytes texts[] = {LinesOfText(16 << 20), "一秒之后的复制"};
    std::vector<std::string> allowed[2];  // the names of the seconds each copy was made in
    SYSTEMTIME first{};
    for (int i = 0; i < 2; ++i) {
        // Early in a second, the second copy in the next one.
        SYSTEMTIME before{}, after{};
        ASSERT_TRUE(WaitUntil([&] {
            GetLocalTime(&before);
            return (i == 0 || before.wSecond != first.wSecond) && before.wMilliseconds < 300;
        }, kSlow, 5));
        ASSERT_TRUE(PutTextOnClipboard(texts[i]));
        GetLocalTime(&after);
        if (i == 0) first = before;
        allowed[i] = CalendarNamesBetween(before, after);
    }
    const Bytes& large = texts[0];
    const Bytes& small = texts[1];
    if (!c.collecting) {
        ASSERT_TRUE(WaitUntil([&] {
            return FileNamesIn(out).size() == 2 && CompleteFileIn(out, ".txt", large.size()) &&
                   CompleteFileIn(out, ".txt", small.size());
        }, kSlow));
        ASSERT_TRUE(app.WaitForMessageLoop(kSlow));
        for (const std::string& name : FileNamesIn(out)) {
            const Bytes bytes = ReadFileBytes(out + "\\" + name).value_or("");
            const int copy = bytes == large ? 0 : bytes == small ? 1 : -1;
            ASSERT_NE(copy, -1) << name << " holds neither copy";
            EXPECT_TRUE(Among(name.substr(0, name.size() - 4), allowed[copy]))
                << "copy " << copy + 1 << " made at " << allowed[copy].front() << " was saved as " << name;
        }
        return;
    }
    // One file: the time line, the text, a blank line, the next entry.
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<std::string> names = FileNamesIn(out);
        return names.size() == 1 && SizeOf(out + "\\" + names[0]) > large.size() + small.size();
    }, kSlow));
    ASSERT_TRUE(app.WaitForMessageLoop(kSlow));
    const Bytes file = ReadFileBytes(out + "\\" + FileNamesIn(out).front()).value_or("");
    const std::size_t firstLineEnd = file.find("\r\n");
    ASSERT_NE(firstLineEnd, Bytes::npos);
    const std::size_t secondLine = firstLineEnd + 2 + large.size() + 4;
    ASSERT_GT(file.size(), secondLine + small.size());
    const std::size_t secondLineEnd = file.size() - small.size() - 2;
    EXPECT_TRUE(file.compare(firstLineEnd, 2 + large.size() + 4, "\r\n" + large + "\r\n\r\n") == 0 &&
                file.compare(secondLineEnd, Bytes::npos, "\r\n" + small) == 0)
        << "not two entries of the two copies";
    const std::string times[] = {file.substr(0, firstLineEnd), file.substr(secondLine, secondLineEnd - secondLine)};
    for (int copy = 0; copy < 2; ++copy)
        EXPECT_TRUE(Among(times[copy], allowed[copy]))
            << "copy " << copy + 1 << " made at " << allowed[copy].front() << " has the time line " << times[copy];
}

INSTANTIATE_TEST_SUITE_P(SlowWrites, CopyTimes,
                         ::testing::Values(StampCase{"TimeNames", "SaveEveryCopy=1\r\n", false},
                                           StampCase{"TimeLines", "SaveEveryCopy=1\r\nCollectIntoOneFile=1\r\n", true}),
                         [](const auto& info) { return std::string(info.param.label); });

// The program's thread that reads copies runs out of memory while the
// window's thread writes a file: the program ends, as it must, but only once
// the file is whole. fatal_probe.exe stands in for the program.
TEST(SlowWritesEnd, ForWantOfMemoryWaitsForTheFileBeingWritten)
{
    constexpr std::size_t kWrittenBytes = 12 << 20;  // 12 writes of 1 MB, as fatal_probe writes
    std::string out;
    const std::string folder = ProgramSavingInto("slow_fatal", true, "", out);
    const std::string file = out + "\\being-written.txt";
    Process probe(folder + "\\fatal_probe.exe", file);
    const HWND box = WaitForTopWindow(probe.Pid(), "#32770", "错误", kSlow);
    ASSERT_TRUE(box) << "no error box";
    PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    EXPECT_EQ(probe.WaitForExit(kSlow), 0xFFFFFFFFu);
    const Bytes written = ReadFileBytes(file).value_or("");
    EXPECT_EQ(written.size(), kWrittenBytes) << "the write was cut short";
    EXPECT_TRUE(written == Bytes(kWrittenBytes, 'w'));
}

}  // namespace
