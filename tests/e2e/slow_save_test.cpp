// 复制即保存 while a save is slow to write: every copy made meanwhile is
// saved, each once; and an end for want of memory waits for the write under
// way. The save folder is made slow by tests/e2e/slow_writes.c, which ctest
// preloads into Wine for these tests (tests SlowSave and SlowWrites);
// elsewhere they fail, since a folder that is not slow proves nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <set>
#include <string>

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
