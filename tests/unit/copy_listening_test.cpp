#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "capture/copy_catcher.h"
#include "capture/copy_listening.h"
#include "platform/memory.h"

namespace {

// --- bursts of clipboard changes ------------------------------------------

// When the listener reads, for changes at these times: the timer is started
// again at every change and the copy read when it runs out.
std::vector<ULONGLONG> ReadTimes(const std::vector<ULONGLONG>& changes)
{
    CopyBurst burst;
    std::vector<ULONGLONG> reads;
    bool waiting = false;
    ULONGLONG due = 0;
    for (const ULONGLONG change : changes) {
        if (waiting && due <= change) {
            reads.push_back(due);
            burst.Read();
        }
        due = change + burst.Changed(change);
        waiting = true;
    }
    if (waiting) reads.push_back(due);
    return reads;
}

struct BurstCase {
    const char* name;
    std::vector<ULONGLONG> changes;
    std::vector<ULONGLONG> reads;
};

void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.name; }

class CopyBursts : public testing::TestWithParam<BurstCase> {};

TEST_P(CopyBursts, AreReadOnceEach)
{
    EXPECT_EQ(ReadTimes(GetParam().changes), GetParam().reads);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CopyBursts,
    testing::Values(
        BurstCase{"OneChange", {1000}, {1050}},
        BurstCase{"ThreeWithin30Ms", {1000, 1015, 1030}, {1080}},
        // Formats put one after another keep the copy open up to its limit...
        BurstCase{"KeptOpenUntilTheLimit", {1000, 1040, 1080}, {1100}},
        // ...and a program that never stops is read every 100 ms, not never.
        BurstCase{"EndlessChanges", {1000, 1030, 1060, 1090, 1120, 1150, 1180, 1210},
                  {1100, 1220}},
        BurstCase{"Copies150MsApart", {1000, 1150, 1300}, {1050, 1200, 1350}},
        BurstCase{"CopyRightAfterARead", {1000, 1050, 1060}, {1050, 1110}},
        BurstCase{"ClockNearItsStart", {0, 10}, {60}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CopyBurst, NeverWaitsPastTheLimitOfItsFirstChange)
{
    CopyBurst burst;
    EXPECT_EQ(burst.Changed(500), CopyBurst::kQuietMs);
    EXPECT_EQ(burst.Changed(590), 10u);
    EXPECT_EQ(burst.Changed(600), 0u) << "due at once";
    EXPECT_EQ(burst.Changed(700), 0u) << "a late timer must not wrap round";
}

// --- which copies are saved -------------------------------------------------

struct HeardStep {
    Text text;
    CopySave outcome;  // of the save, when one is made
    bool wanted;
};

struct HeardCase {
    const char* name;
    std::vector<HeardStep> steps;
};

void PrintTo(const HeardCase& c, std::ostream* os) { *os << c.name; }

class HeardCopiesRule : public testing::TestWithParam<HeardCase> {};

TEST_P(HeardCopiesRule, SavesWhatIsNewAndNotEmpty)
{
    HeardCopies heard;
    for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
        const HeardStep& step = GetParam().steps[i];
        SCOPED_TRACE("step " + std::to_string(i) + ": " + step.text);
        EXPECT_EQ(heard.Wanted(step.text), step.wanted);
        if (step.wanted) heard.Saved(step.outcome, Text(step.text));
    }
}

constexpr CopySave kWritten = CopySave::Written;

INSTANTIATE_TEST_SUITE_P(
    Copies, HeardCopiesRule,
    testing::Values(
        HeardCase{"FirstText", {{"abc", kWritten, true}}},
        HeardCase{"EmptyText", {{"", kWritten, false}}},
        HeardCase{"SameTextAgain", {{"abc", kWritten, true}, {"abc", kWritten, false}}},
        HeardCase{"OnlyTheLastCounts", {{"a", kWritten, true}, {"b", kWritten, true}, {"a", kWritten, true}}},
        HeardCase{"OneByteLonger", {{"abc", kWritten, true}, {"abcd", kWritten, true}, {"abc", kWritten, true}}},
        HeardCase{"FoundOnTheDiskCounts", {{"abc", CopySave::AlreadySaved, true}, {"abc", kWritten, false}}},
        HeardCase{"RefusedIsTriedAgain", {{"abc", CopySave::Refused, true}, {"abc", kWritten, true}}},
        HeardCase{"AllTakenIsTriedAgain", {{"abc", CopySave::AllTaken, true}, {"abc", kWritten, true}}},
        HeardCase{"FailureKeepsTheLastSaved",
                  {{"a", kWritten, true}, {"b", CopySave::Refused, true}, {"a", kWritten, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- what every-copy mode leaves out ----------------------------------------

// A UTF-8 file's bytes, as the program writes a text its code page lacks.
Text Utf8File(const std::wstring& text)
{
    Text bytes(text.size() * 4, '\0');
    bytes.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                              bytes.data(), static_cast<int>(bytes.size()),
                                                              nullptr, nullptr)));
    return "\xEF\xBB\xBF" + bytes;
}

struct WorthCase {
    const char* name;
    Text bytes;
    unsigned shortest;
    bool worth;
    bool utf8 = false;  // the file is UTF-8 without a byte-order mark
};
void PrintTo(const WorthCase& c, std::ostream* os) { *os << c.name; }

class CopyWorthKeeping : public testing::TestWithParam<WorthCase> {};

TEST_P(CopyWorthKeeping, CountsCharactersAndLeavesBlanksOut)
{
    EXPECT_EQ(TextWorthKeeping(GetParam().bytes, GetParam().utf8, GetParam().shortest), GetParam().worth);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CopyWorthKeeping,
    testing::Values(
        WorthCase{"Empty", "", 1, false},
        WorthCase{"OneLetter", "a", 1, true},
        WorthCase{"Spaces", "   ", 1, false},
        WorthCase{"TabsAndLineEnds", "\t\r\n \n\r", 1, false},
        WorthCase{"IdeographicSpaceInGbk", "\xA1\xA1\xA1\xA1", 1, false},
        WorthCase{"BlanksBeyondGbk", Utf8File(L"\x3000\x00A0\x2003\x3000"), 1, false},
        WorthCase{"BlanksAloneWhateverTheNumber", "  \r\n  ", 0, false},
        WorthCase{"BlanksAroundALetter", "  x \r\n", 1, true},
        WorthCase{"OneShort", "ab", 3, false},
        WorthCase{"JustEnough", "abc", 3, true},
        WorthCase{"SpacesWithinCount", "a b", 3, true},
        WorthCase{"LineEndsDoNotCount", "ab\r\n", 3, false},
        WorthCase{"LinesCountTheirCharacters", "a\r\nb\nc", 3, true},
        WorthCase{"ChineseCountsOnceNotPerByte", "\xD6\xD0\xCE\xC4", 3, false},  // 中文
        WorthCase{"ThreeChineseCharacters", "\xD6\xD0\xCE\xC4\xD7\xD6", 3, true},  // 中文字
        WorthCase{"EmojiCountsOnceNotPerUnit", Utf8File(L"\U0001F600\U0001F600"), 3, false},
        WorthCase{"ThreeEmoji", Utf8File(L"\U0001F600\U0001F600\U0001F600"), 3, true},
        // 中文字 in UTF-8 without a mark: nine bytes that the code page would
        // read as five characters.
        WorthCase{"Utf8WithoutAMarkCountsItsCharacters", "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", 4, false, true},
        WorthCase{"Utf8WithoutAMarkJustEnough", "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", 3, true, true},
        // A 0 byte is one character, counted once: CharNextExA does not step past it.
        WorthCase{"ZeroByte", Text("a\0b", 3), 4, false},
        WorthCase{"TheLargestNumber", Text(10000, 'a'), 10000, true},
        WorthCase{"OneShortOfTheLargest", Text(9999, 'a') + "\r\n", 10000, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct ListCase {
    const char* name;
    const wchar_t* list;
    const wchar_t* path;
    bool in;
};
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class ProgramList : public testing::TestWithParam<ListCase> {};

TEST_P(ProgramList, MatchesWholeFileNamesInAnyCase)
{
    EXPECT_EQ(ProgramInList(GetParam().list, GetParam().path), GetParam().in);
}

INSTANTIATE_TEST_SUITE_P(
    Names, ProgramList,
    testing::Values(ListCase{"First", L"KeePass.exe; mstsc.exe", L"C:\\Program Files\\KeePass\\KeePass.exe", true},
                    ListCase{"FileNameAlone", L"KeePass.exe", L"KeePass.exe", true},
                    ListCase{"FolderNamedLikeIt", L"KeePass.exe", L"C:\\KeePass.exe\\Other.exe", false},
                    ListCase{"SecondInAnotherCase", L"KeePass.exe; mstsc.exe", L"C:\\windows\\system32\\MSTSC.EXE", true},
                    ListCase{"MixedCase", L"KeePass.exe", L"keepass.EXE", true},
                    ListCase{"ChineseName", L"\x5BC6\x7801.exe", L"\x5BC6\x7801.EXE", true},
                    ListCase{"WithoutBlanks", L"a.exe;b.exe", L"b.exe", true},
                    ListCase{"SpacesAroundAndEmptyNames", L"  a.exe ;; KeePass.exe ; ", L"D:\\KeePass.exe", true},
                    ListCase{"SpacesWithinKept", L"My Tool.exe", L"C:\\My Tool.exe", true},
                    ListCase{"SeparatorsOnly", L" ; ;; ", L"C:\\a.exe", false},
                    // A Chinese input method's semicolon (；) and space.
                    ListCase{"BeforeAFullWidthSemicolon", L"KeePass.exe\xFF1Bmstsc.exe", L"C:\\KeePass.exe", true},
                    ListCase{"AfterAFullWidthSemicolon", L"KeePass.exe\xFF1Bmstsc.exe", L"C:\\mstsc.exe", true},
                    ListCase{"IdeographicSpacesAndTabsAround", L"\x3000\tKeePass.exe\x3000;\tmstsc.exe\x3000",
                             L"C:\\KeePass.exe", true},
                    ListCase{"IdeographicSpaceWithinKept", L"My\x3000Tool.exe", L"C:\\My Tool.exe", false},
                    ListCase{"PartOfAName", L"KeePass.exe", L"Pass.exe", false},
                    ListCase{"LongerName", L"KeePass.exe", L"KeePass.exe.exe", false},
                    ListCase{"WithoutItsEnding", L"KeePass.exe", L"KeePass", false},
                    ListCase{"EmptyList", L"", L"KeePass.exe", false},
                    ListCase{"UnknownProgram", L"KeePass.exe", L"", false},
                    ListCase{"PathEndingInABackslash", L"KeePass.exe", L"C:\\", false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the catching thread beside the window's -------------------------------

// The process's window station opened without the right to the clipboard,
// as a sandbox's or a service's may be, while this lives.
class ClipboardWithheld {
public:
    ClipboardWithheld()
    {
        constexpr ACCESS_MASK kAllButTheClipboard = WINSTA_ENUMDESKTOPS | WINSTA_READATTRIBUTES |
                                                    WINSTA_CREATEDESKTOP | WINSTA_WRITEATTRIBUTES |
                                                    WINSTA_ACCESSGLOBALATOMS | WINSTA_EXITWINDOWS |
                                                    WINSTA_ENUMERATE | WINSTA_READSCREEN;
        station_ = OpenWindowStationA("WinSta0", FALSE, kAllButTheClipboard);
        withheld_ = station_ && SetProcessWindowStation(station_);
    }
    ~ClipboardWithheld()
    {
        SetProcessWindowStation(before_);
        if (station_) CloseWindowStation(station_);
    }
    ClipboardWithheld(const ClipboardWithheld&) = delete;
    ClipboardWithheld& operator=(const ClipboardWithheld&) = delete;
    bool Withheld() const { return withheld_; }

private:
    const HWINSTA before_ = GetProcessWindowStation();
    HWINSTA station_ = nullptr;
    bool withheld_ = false;
};

bool PutText(const Text& text)
{
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    if (block) {
        std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
        GlobalUnlock(block);
    }
    const bool put = block && SetClipboardData(CF_TEXT, block);
    return CloseClipboard() && put;
}

// The oldest copy caught, once there is one; null after a few seconds.
std::unique_ptr<CaughtCopy> NextCaughtCopy()
{
    CaughtCopy* copy = nullptr;
    for (const ULONGLONG end = GetTickCount64() + 5000; !(copy = TakeCaughtCopy()) && GetTickCount64() < end;)
        Sleep(5);
    return std::unique_ptr<CaughtCopy>(copy);
}

// A catching that cannot listen says so as it starts, so that the mode is
// neither shown nor kept as on; one that starts hears a copy made at once.
TEST(CopyCatching, StartsOnlyOnceItListens)
{
    constexpr UINT kCaught = WM_APP + 7;
    const HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    {
        const ClipboardWithheld withheld;
        ASSERT_TRUE(withheld.Withheld());
        SetLastError(0);
        EXPECT_EQ(StartCatchingCopies(window, kCaught), 0u) << "a catching that hears nothing started";
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
    const unsigned catching = StartCatchingCopies(window, kCaught);
    ASSERT_NE(catching, 0u);
    const DateTime before = LocalDateTimeNow();
    ASSERT_TRUE(PutText("刚开始就复制"));
    const std::unique_ptr<CaughtCopy> copy = NextCaughtCopy();
    const DateTime after = LocalDateTimeNow();
    StopCatchingCopies(true);
    ASSERT_TRUE(copy) << "a copy made as the catching started was not caught";
    EXPECT_EQ(copy->catching, catching);
    EXPECT_EQ(copy->read.text, "刚开始就复制");
    EXPECT_TRUE(copy->heard >= before && copy->heard <= after) << "not stamped when it was heard";
    // The window is told, with nothing in the message.
    MSG told{};
    ASSERT_TRUE(PeekMessageA(&told, window, kCaught, kCaught, PM_REMOVE));
    EXPECT_EQ(told.wParam, 0u);
    EXPECT_EQ(told.lParam, 0);
    DestroyWindow(window);
}

// A copy made just before the program ends is written: stopped at once
// after the copy, before its change was even heard, the catching reads it.
TEST(CopyCatching, ACopyMadeJustBeforeTheEndIsCaught)
{
    const HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    ASSERT_NE(StartCatchingCopies(window, WM_APP + 7), 0u);
    ASSERT_TRUE(PutText("结束前一刻的复制"));
    StopCatchingCopies(true);
    const std::unique_ptr<CaughtCopy> copy(TakeCaughtCopy());
    ASSERT_TRUE(copy) << "the copy made just before the end was lost";
    EXPECT_EQ(copy->read.text, "结束前一刻的复制");
    EXPECT_EQ(std::unique_ptr<CaughtCopy>(TakeCaughtCopy()), nullptr);
    DestroyWindow(window);
}

// A thread's probe and its allocation are one turn: another thread's probe
// meanwhile would find room that the allocation is about to take.
TEST(MemoryTurn, KeepsAnotherThreadsProbeWaitingUntilItEnds)
{
    ASSERT_TRUE(TakeMemoryTurn(1 << 20));
    std::atomic<bool> probed{false};
    std::thread other([&] {
        TakeMemoryTurn(1 << 20);
        probed = true;
        EndMemoryTurn();
    });
    // What must not happen is given a fifth of a second.
    for (const ULONGLONG end = GetTickCount64() + 200; !probed && GetTickCount64() < end;) Sleep(5);
    EXPECT_FALSE(probed) << "another thread probed within this thread's turn";
    EndMemoryTurn();
    other.join();
    EXPECT_TRUE(probed);
}

}  // namespace
