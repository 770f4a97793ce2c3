// 复制即保存: the popup item that switches the mode, its mark and setting,
// and what the program saves of each copy while the mode is on.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/popup_picture.h"

using namespace e2e;

namespace {

constexpr DWORD kSlow = 20000;  // the machine is shared and Wine is slow
constexpr DWORD kCopyGapMs = 150;  // between two copies a person makes
constexpr COLORREF kGreen = RGB(0, 128, 0), kWhite = RGB(255, 255, 255);
constexpr POINT kBackground{4, 70};  // green, clear of every control
constexpr POINT kMarkCentre{143, 22};  // the mode's white dot, right of the paste button
const char kSetDatOn[] = "[Set]\r\nSaveEveryCopy=1\r\n";

// Everything the clipboard holds, as another program sees it.
struct ClipboardState {
    DWORD sequence = 0;
    HWND owner = nullptr;
    std::vector<std::pair<UINT, Bytes>> formats;  // in EnumClipboardFormats order, with their data
    bool operator==(const ClipboardState&) const = default;
};

HWND TestClipboardWindow()
{
    static const HWND window =
        CreateWindowExA(0, "STATIC", "copy listener test", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    return window;
}

Bytes DataOf(UINT format)
{
    const HANDLE data = GetClipboardData(format);
    if (!data || format == CF_BITMAP) return "<handle>";
    const void* bytes = GlobalLock(data);
    if (!bytes) return "<unlockable>";
    Bytes copy(static_cast<const char*>(bytes), GlobalSize(data));
    GlobalUnlock(data);
    return copy;
}

ClipboardState ReadClipboardState()
{
    ClipboardState state;
    if (!WaitUntil([] { return OpenClipboard(TestClipboardWindow()) != 0; }, kSlow)) return state;
    state.sequence = GetClipboardSequenceNumber();
    state.owner = GetClipboardOwner();
    for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) state.formats.emplace_back(f, DataOf(f));
    CloseClipboard();
    return state;
}

// The bytes of every file on the desktop, one entry per file.
std::multiset<Bytes> TextsIn(const std::string& folder)
{
    std::multiset<Bytes> texts;
    for (const std::string& name : FileNamesIn(folder)) texts.insert(ReadFileBytes(folder + name).value_or("?"));
    return texts;
}

class CopyListener : public ::testing::Test {
protected:
    // A fresh program with the mode on or off from the start, through Set.dat.
    void Start(const std::string& name, bool on)
    {
        desktop_ = DesktopFolder();
        EmptyFolder(desktop_);
        folder_ = FreshProgramFolder(name);
        if (on) {
            ASSERT_TRUE(WriteFileBytes(folder_ + "\\Set.dat", kSetDatOn));
        }
        app_ = std::make_unique<App>(folder_);
    }

    void Restart() { ASSERT_TRUE(StartAgain(app_, folder_, kSlow)); }

    // A copy that must make one file holding `saved`, checked by the
    // program's watch; true once the file is complete and the handler that
    // wrote it has ended.
    bool CopyAndSave(const Bytes& saved, const std::function<bool()>& put)
    {
        const bool done = app_->SaveByCopy(desktop_, saved, put, kSlow);
        EXPECT_EQ(app_->LastSave().written.size(), 1u) << app_->LastSave().Describe();
        return done;
    }

    bool CopyTextAndSave(const Bytes& text)
    {
        return CopyAndSave(text, [&] { return PutTextOnClipboard(text); });
    }

    bool MarkShown() const { return ScreenShot(app_->Main()).At(kMarkCentre.x, kMarkCentre.y) == kWhite; }
    bool MarkHidden() const { return ScreenShot(app_->Main()).At(kMarkCentre.x, kMarkCentre.y) == kGreen; }

    std::string SetDat() const { return ReadFileBytes(folder_ + "\\Set.dat").value_or(""); }

    HWND VisiblePopup() const { return PopupOf(app_->Pid()); }

    // Opens the popup with a right click on the background; null if it did not come.
    HWND OpenPopup() const { return e2e::OpenPopup(*app_, kSlow); }

    // Chooses the popup's second item with the keys, as a user without a mouse would.
    void ChooseSaveEveryCopy() const
    {
        ASSERT_TRUE(OpenPopup()) << "no popup";
        PressKey(VK_DOWN);
        PressKey(VK_DOWN);
        PressKey(VK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return VisiblePopup() == nullptr; }, kSlow));
        ASSERT_TRUE(app_->WaitForMessageLoop(kSlow));
    }

    std::string desktop_;
    std::string folder_;
    std::unique_ptr<App> app_;
};

// --- the popup item, its mark and its setting ------------------------------------

TEST_F(CopyListener, PopupItemSwitchesTheModeAndTheSwitchOutlivesARestart)
{
    using Item = PopupPicture::Item;
    ASSERT_NO_FATAL_FAILURE(Start("cl_item", false));
    const PopupPicture picture(MainPopupItems());
    // The popup as it shows now; closed again with Escape.
    auto itemShown = [&] {
        const HWND popup = OpenPopup();
        Item item = Item::Missing;
        if (popup) WaitUntil([&] { return (item = picture.ItemShown(popup, 1)) != Item::Missing; }, kSlow);
        PressKey(VK_ESCAPE);
        WaitUntil([&] { return VisiblePopup() == nullptr; }, kSlow);
        return item;
    };

    EXPECT_EQ(itemShown(), Item::Unchecked);
    EXPECT_TRUE(WaitUntil([&] { return MarkHidden(); }, kSlow)) << "the mode's mark shows while it is off";
    EXPECT_EQ(SetDat(), "") << "nothing to keep yet";

    ASSERT_NO_FATAL_FAILURE(ChooseSaveEveryCopy());
    EXPECT_EQ(SetDat(), kSetDatOn);
    EXPECT_TRUE(WaitUntil([&] { return MarkShown(); }, kSlow)) << "no mark while the mode is on";
    EXPECT_EQ(itemShown(), Item::Checked);

    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_TRUE(WaitUntil([&] { return MarkShown(); }, kSlow)) << "the mode did not come back";
    EXPECT_EQ(itemShown(), Item::Checked);
    EXPECT_TRUE(CopyTextAndSave("重启后复制")) << "the restarted program does not listen";

    ASSERT_NO_FATAL_FAILURE(ChooseSaveEveryCopy());
    EXPECT_EQ(SetDat(), "[Set]\r\nSaveEveryCopy=0\r\n");
    EXPECT_TRUE(WaitUntil([&] { return MarkHidden(); }, kSlow));
    EXPECT_EQ(itemShown(), Item::Unchecked);
}

// Set.dat held open without sharing cannot take the switch: the notice says
// so, and the mode is on for this run all the same.
TEST_F(CopyListener, SwitchingThatSetDatCannotKeepIsToldAndHoldsForTheRun)
{
    ASSERT_NO_FATAL_FAILURE(Start("cl_setdat_held", false));
    const std::string setDat = folder_ + "\\Set.dat";
    ASSERT_TRUE(WriteFileBytes(setDat, "[Set]\r\n"));
    const HANDLE held = CreateFileA(setDat.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ASSERT_NO_FATAL_FAILURE(ChooseSaveEveryCopy());
    const HWND notice = WaitForNotice(app_->Pid(), kSlow);
    const std::string told = notice ? TextOf(notice) : "<no notice>";
    EXPECT_NE(told.find("未能保存设置"), std::string::npos) << told;
    EXPECT_NE(told.find(setDat), std::string::npos) << told;
    EXPECT_TRUE(CopyTextAndSave("设置没存上也照样保存"));
    CloseHandle(held);
    EXPECT_EQ(SetDat(), "[Set]\r\n");
}

TEST_F(CopyListener, SwitchingKeepsEveryOtherLineOfSetDat)
{
    desktop_ = DesktopFolder();
    EmptyFolder(desktop_);
    folder_ = FreshProgramFolder("cl_setdat");
    const Bytes before = "[First]\r\na=1\r\n[Set]\r\nHH=C:\\e2e\\cl_setdat\r\nX=2\r\n[Last]\r\nb=4\r\n";
    ASSERT_TRUE(WriteFileBytes(folder_ + "\\Set.dat", before));
    app_ = std::make_unique<App>(folder_);
    ASSERT_NO_FATAL_FAILURE(ChooseSaveEveryCopy());
    EXPECT_EQ(SetDat(), "[First]\r\na=1\r\n[Set]\r\nHH=C:\\e2e\\cl_setdat\r\nX=2\r\nSaveEveryCopy=1\r\n[Last]\r\nb=4\r\n");
    // The folder of key HH is still the one saved into.
    const Bytes text = "存进设置的文件夹";
    ASSERT_TRUE(PutTextOnClipboard(text));
    EXPECT_TRUE(WaitUntil([&] { return CompleteFileIn(folder_, ".txt", text.size()); }, kSlow));
    EXPECT_TRUE(FileNamesIn(desktop_).empty());
}

// Proves that a copy made with the mode off was not saved: once the change
// has been handled, a heard copy would be saved when its burst ends, at most
// 100 ms after it began, so three times that passes without a new file.
void ExpectNoNewFile(const App& app, const std::string& folder, std::size_t filesBefore)
{
    ASSERT_TRUE(app.WaitForInputHandled(kSlow));
    EXPECT_FALSE(WaitUntil([&] { return FileNamesIn(folder).size() > filesBefore; }, 300))
        << "a copy was saved with the mode off";
}

TEST_F(CopyListener, OffCopiesWriteNothingAndSwitchingOnSavesOnlyLaterCopies)
{
    ASSERT_NO_FATAL_FAILURE(Start("cl_off", false));
    SetClipboardBytes("关闭时复制");
    ExpectNoNewFile(*app_, desktop_, 0);
    EXPECT_TRUE(FileNamesIn(desktop_).empty()) << "a copy was saved with the mode off";

    ASSERT_NO_FATAL_FAILURE(ChooseSaveEveryCopy());
    EXPECT_TRUE(CopyTextAndSave("打开后复制"));
    EXPECT_EQ(TextsIn(desktop_), std::multiset<Bytes>{"打开后复制"})
        << "what was copied before the switch was saved";

    ASSERT_NO_FATAL_FAILURE(ChooseSaveEveryCopy());
    SetClipboardBytes("再次关闭后复制");
    ExpectNoNewFile(*app_, desktop_, 1);
    EXPECT_EQ(TextsIn(desktop_), std::multiset<Bytes>{"打开后复制"}) << "a copy was saved after switching off";
}

// The copy still settling when the mode is switched off is dropped: the
// program is stopped while the copy and the switch are queued, so the switch
// comes inside the copy's pause.
TEST_F(CopyListener, SwitchingOffDropsTheCopyStillSettling)
{
    constexpr WPARAM kSaveEveryCopyCommand = 20002;
    ASSERT_NO_FATAL_FAILURE(Start("cl_off_settling", true));
    {
        const ThreadSuspended suspended(GetWindowThreadProcessId(app_->Main(), nullptr));
        ASSERT_TRUE(suspended.Ok());
        ASSERT_TRUE(PutTextOnClipboard("关闭之前刚复制的"));
        PostMessageA(app_->Main(), WM_COMMAND, MAKEWPARAM(kSaveEveryCopyCommand, 0), 0);
    }
    ExpectNoNewFile(*app_, desktop_, 0);
    EXPECT_TRUE(FileNamesIn(desktop_).empty()) << "a copy was saved after the switch";
    EXPECT_EQ(SetDat(), "[Set]\r\nSaveEveryCopy=0\r\n");
}

// Every window of the process, shown or not, and its message-only windows.
std::vector<HWND> AllWindowsOf(DWORD pid)
{
    std::vector<HWND> windows;
    for (const HWND parent : {HWND(nullptr), HWND_MESSAGE}) {
        for (HWND w = nullptr; (w = FindWindowExA(parent, w, nullptr, nullptr)) != nullptr;) {
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (owner == pid) windows.push_back(w);
        }
    }
    return windows;
}

// Any program can post the program's windows the messages of the range the
// program uses for its own, with any parameters: they change nothing, and
// copies are still saved.
TEST_F(CopyListener, StrayMessagesOfItsOwnRangeChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start("cl_stray", true));
    const std::vector<HWND> windows = AllWindowsOf(app_->Pid());
    ASSERT_GE(windows.size(), 3u) << "the main window, the hidden owner and the copy catcher's";
    for (const HWND window : windows)
        for (UINT message = WM_APP; message <= WM_APP + 16; ++message)
            for (const LPARAM value : {LPARAM(0), LPARAM(1), LPARAM(-1), LPARAM(0x12345678)})
                PostMessageA(window, message, static_cast<WPARAM>(value), value);
    ASSERT_TRUE(app_->WaitForMessageLoop(kSlow)) << "the program no longer answers";
    EXPECT_TRUE(IsWindowVisible(app_->Main()));
    EXPECT_TRUE(CopyTextAndSave("乱发消息之后的复制"));
    EXPECT_EQ(TextsIn(desktop_), std::multiset<Bytes>{"乱发消息之后的复制"});
}

// The program's hidden windows take no close request from another program,
// nor does the thread that catches copies take a quit: copies and clicks are
// still saved, and closing still ends the program (before, a close request to
// the copy catcher's window left the program waiting for ever at its end).
TEST_F(CopyListener, ACloseOrQuitPostedToItsHiddenWindowsChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start("cl_stray_close", true));
    for (const HWND window : AllWindowsOf(app_->Pid())) {
        if (window == app_->Main() || GetParent(window)) continue;
        PostMessageA(window, WM_CLOSE, 0, 0);
        // A quit to the window's thread ends the program, as any program's.
        if (ClassOf(window) == "ClipToTextCopyCatcher") PostMessageA(window, WM_QUIT, 0, 0);
    }
    ASSERT_TRUE(app_->WaitForMessageLoop(kSlow)) << "the program no longer answers";
    EXPECT_TRUE(CopyTextAndSave("关闭请求之后的复制"));
    SetClipboardBytes("关闭请求之后的点击");
    ASSERT_TRUE(app_->SaveByTime("关闭请求之后的点击"));
    EXPECT_EQ(app_->LastSave().written.size(), 1u) << app_->LastSave().Describe();
    PostMessageA(app_->Main(), WM_CLOSE, 0, 0);
    EXPECT_EQ(app_->WaitForExit(kSlow), std::optional<DWORD>(0)) << "the program did not end";
}

// A copy written as the program ends whose save fails is told in a box the
// user closes, as a notice would go with the program unread.
TEST_F(CopyListener, ACopyThatFailsAsTheProgramEndsIsToldInABox)
{
    desktop_ = DesktopFolder();
    EmptyFolder(desktop_);
    folder_ = FreshProgramFolder("cl_end_failed");
    const std::string gone = folder_ + "\\gone";
    RemoveDirectoryA(gone.c_str());
    ASSERT_TRUE(WriteFileBytes(folder_ + "\\Set.dat", "[Set]\r\nHH=" + gone + "\r\nSaveEveryCopy=1\r\n"));
    app_ = std::make_unique<App>(folder_);
    {
        // The close is taken before the copy's message: the copy is written as the program ends.
        const ThreadSuspended suspended(GetWindowThreadProcessId(app_->Main(), nullptr));
        ASSERT_TRUE(suspended.Ok());
        PostMessageA(app_->Main(), WM_CLOSE, 0, 0);
        ASSERT_TRUE(PutTextOnClipboard("结束时没能保存"));
    }
    const HWND box = WaitForTopWindow(app_->Pid(), "#32770", "未能保存", kSlow);
    ASSERT_TRUE(box) << "the failure at the end was not told";
    // A second close request while the box shows (a second Esc, another
    // program's) must not destroy the window under the first.
    PostMessageA(app_->Main(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitForInputHandled(app_->Pid(), kSlow)) << "the program no longer answers";
    EXPECT_TRUE(IsWindow(box)) << "the box went with the second close";
    EXPECT_TRUE(app_->Running()) << "the program ended before the box was closed";
    PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    EXPECT_EQ(app_->WaitForExit(kSlow), std::optional<DWORD>(0));
}

// Windows ends a session without a WM_CLOSE: the copies caught are written
// when it says so, before the program is ended.
TEST_F(CopyListener, CopiesCaughtAreWrittenWhenTheSessionEnds)
{
    ASSERT_NO_FATAL_FAILURE(Start("cl_session_end", true));
    ASSERT_TRUE(PutTextOnClipboard("会话结束前的复制"));
    DWORD_PTR ignored = 0;
    ASSERT_TRUE(SendMessageTimeoutA(app_->Main(), WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, kSlow, &ignored));
    ASSERT_TRUE(TerminateProcess(app_->Process(), 0));
    ASSERT_TRUE(app_->WaitForExit(kSlow));
    EXPECT_EQ(TextsIn(desktop_), std::multiset<Bytes>{"会话结束前的复制"});
}

// --- what a copy saves ---------------------------------------------------------------

// One copy as a program makes it, and the file it must make ("" for none).
struct Copy {
    std::function<bool()> put;
    Bytes saved;
    bool inANewSecond = false;  // made after the clock has passed the second of the save before
};

struct CopyCase {
    const char* label;
    std::vector<Copy> copies;
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.label; }

std::function<bool()> Text936(const Bytes& text)
{
    return [=] { return PutTextOnClipboard(text); };
}

std::function<bool()> Unicode(const std::wstring& text)
{
    return [=] { return PutOnClipboard({{CF_UNICODETEXT, UnicodeData(text)}}); };
}

// Three texts put 15 ms apart, as one copy of a program that puts the
// clipboard more than once; false when this machine could not keep them
// within the listener's pause.
bool BurstOfThree()
{
    ULONGLONG last = GetTickCount64();
    for (const char* text : {"一", "二", "三"}) {
        if (!PutTextOnClipboard(text)) return false;
        const ULONGLONG now = GetTickCount64();
        if (now - last > 40) {
            ADD_FAILURE() << "the test took " << now - last << " ms between two puts of one burst";
            return false;
        }
        last = now;
        PauseBetweenCopies(15);
    }
    return true;
}

// Text and a picture of it, as a word processor copies a picture with its caption.
bool TextWithAPicture()
{
    return PutOnClipboard({{CF_UNICODETEXT, UnicodeData(L"图文混排")}, {CF_DIB, SmallDib()}});
}

const std::wstring kBeyondGbk = L"한국어 \U0001F600 中文";

// A text with a mark beside it, as a password manager copies a password.
std::function<bool()> Marked(const Bytes& text, const char* mark, const std::optional<Bytes>& data)
{
    return [=] { return PutOnClipboard({{CF_TEXT, AnsiData(text)}, {RegisterClipboardFormatA(mark), data}}); };
}

// The text, and 20 ms later its mark in a change of its own, within the
// listener's pause; false when this machine could not keep them so close.
bool TextThenItsMark()
{
    const ULONGLONG start = GetTickCount64();
    if (!PutTextOnClipboard("稍后才标记的密码")) return false;
    PauseBetweenCopies(20);
    if (!AddToClipboard({{RegisterClipboardFormatA(kExcludeFromMonitors), DwordData(1)}})) return false;
    if (const ULONGLONG took = GetTickCount64() - start; took > 40) {
        ADD_FAILURE() << "the test took " << took << " ms to add the mark";
        return false;
    }
    return true;
}

class CopiesWhileOn : public CopyListener, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopiesWhileOn, MakeExactlyTheirFiles)
{
    ASSERT_NO_FATAL_FAILURE(Start("cl_copies", true));
    std::multiset<Bytes> expected;
    SYSTEMTIME lastSave{};
    for (std::size_t i = 0; i < GetParam().copies.size(); ++i) {
        const Copy& copy = GetParam().copies[i];
        SCOPED_TRACE("copy " + std::to_string(i + 1));
        if (copy.inANewSecond) {
            WaitUntil([&] {
                SYSTEMTIME now{};
                GetLocalTime(&now);
                return now.wSecond != lastSave.wSecond;
            });
        }
        if (copy.saved.empty()) {
            ASSERT_TRUE(copy.put());
            PauseBetweenCopies(kCopyGapMs);  // the next copy comes later, as a person's would
        } else {
            ASSERT_TRUE(CopyAndSave(copy.saved, copy.put));
            GetLocalTime(&lastSave);
            expected.insert(copy.saved);
        }
    }
    // A last copy, saved once every copy before it has been dealt with.
    PauseBetweenCopies(kCopyGapMs);
    ASSERT_TRUE(CopyTextAndSave("最后一次复制"));
    expected.insert("最后一次复制");
    EXPECT_EQ(TextsIn(desktop_), expected);
    EXPECT_TRUE(app_->Answers());
}

INSTANTIATE_TEST_SUITE_P(
    Clipboard, CopiesWhileOn,
    ::testing::Values(
        CopyCase{"GbkText", {{Text936("中文剪贴板abc，全角"), "中文剪贴板abc，全角"}}},
        CopyCase{"UnicodeWithinGbk", {{Unicode(L"统一码中文"), "统一码中文"}}},
        CopyCase{"UnicodeBeyondGbkAsUtf8WithBom", {{Unicode(kBeyondGbk), "\xEF\xBB\xBF" + InCodePage(CP_UTF8, kBeyondGbk)}}},
        CopyCase{"SameTextTwice", {{Text936("同一段文字"), "同一段文字"}, {Text936("同一段文字"), "", true}}},
        CopyCase{"SameTextAfterAnother",
                 {{Text936("甲"), "甲"}, {Text936("乙"), "乙", true}, {Text936("甲"), "甲", true}}},
        CopyCase{"PictureAsBitmap", {{PutPictureAsBitmap, ""}}},
        CopyCase{"PictureAsDib", {{PutPictureAsDib, ""}}},
        CopyCase{"CopiedFiles", {{PutCopiedFiles, ""}}},
        CopyCase{"EmptyText", {{Text936(""), ""}}},
        CopyCase{"TextWithAPicture", {{TextWithAPicture, "图文混排"}}},
        CopyCase{"BurstOfThreeIsOneCopyOfTheLast", {{BurstOfThree, "三"}}},
        CopyCase{"MarkedViewerIgnore", {{Marked("密码甲", kViewerIgnore, ""), ""}}},
        CopyCase{"MarkedViewerIgnoreWithoutData", {{Marked("密码乙", kViewerIgnore, std::nullopt), ""}}},
        CopyCase{"MarkedExcludeFromMonitors", {{Marked("密码丙", kExcludeFromMonitors, DwordData(1)), ""}}},
        CopyCase{"MarkedNotForHistory", {{Marked("验证码 123456", kCanIncludeInHistory, DwordData(0)), ""}}},
        CopyCase{"MarkedNotForCloud", {{Marked("验证码 654321", kCanUploadToCloud, DwordData(0)), ""}}},
        CopyCase{"HistoryAllowedIsNoMark", {{Marked("可以记录", kCanIncludeInHistory, DwordData(1)), "可以记录"}}},
        CopyCase{"HistoryValueShorterThanADwordIsNoMark",
                 {{Marked("两个字节", kCanIncludeInHistory, Bytes(2, '\0')), "两个字节"}}},
        CopyCase{"CloudValueNeverGivenIsNoMark", {{Marked("没有数据", kCanUploadToCloud, std::nullopt), "没有数据"}}},
        CopyCase{"MarkAddedLaterInTheSameBurst", {{TextThenItsMark, ""}}},
        CopyCase{"UnmarkedCopyOfATextJustSkipped",
                 {{Marked("同一个秘密", kViewerIgnore, ""), ""}, {Text936("同一个秘密"), "同一个秘密"}}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(CopyListener, ClipboardStaysAsTheCopyingProgramLeftIt)
{
    ASSERT_NO_FATAL_FAILURE(Start("cl_untouched", true));
    const UINT privateFormat = RegisterClipboardFormatA("ClipToText e2e private format");
    const Bytes text = "只读不改";
    ClipboardState before;
    const DWORD sequenceBeforeTheCopy = GetClipboardSequenceNumber();
    ASSERT_TRUE(CopyAndSave(text, [&] {
        const bool put = PutOnClipboard({{CF_UNICODETEXT, UnicodeData(L"只读不改")},
                                         {CF_LOCALE, LocaleData(MAKELCID(0x0804, SORT_DEFAULT))},
                                         {privateFormat, "private bytes"}});
        before = ReadClipboardState();
        return put;
    }));
    const ClipboardState after = ReadClipboardState();
    ASSERT_NE(before.sequence, sequenceBeforeTheCopy) << "the sequence number does not show a change here";
    EXPECT_EQ(after.sequence, before.sequence) << "the program changed the clipboard";
    EXPECT_EQ(after.owner, before.owner) << "the program took the clipboard over";
    ASSERT_EQ(after.formats.size(), before.formats.size());
    for (std::size_t i = 0; i < after.formats.size(); ++i) {
        EXPECT_EQ(after.formats[i].first, before.formats[i].first) << "format " << i;
        EXPECT_EQ(after.formats[i].second, before.formats[i].second) << "data of format " << before.formats[i].first;
    }
    EXPECT_TRUE(std::any_of(after.formats.begin(), after.formats.end(),
                            [&](const auto& f) { return f.first == privateFormat; }));
}

TEST_F(CopyListener, MarkedCopyIsLeftOnTheClipboardAsItsProgramPutIt)
{
    ASSERT_NO_FATAL_FAILURE(Start("cl_marked_untouched", true));
    ASSERT_TRUE(PutOnClipboard({{CF_UNICODETEXT, UnicodeData(L"不留痕迹的密码")},
                                {RegisterClipboardFormatA(kCanIncludeInHistory), DwordData(0)},
                                {RegisterClipboardFormatA(kCanUploadToCloud), DwordData(0)}}));
    const ClipboardState before = ReadClipboardState();
    ExpectNoNewFile(*app_, desktop_, 0);
    const ClipboardState after = ReadClipboardState();
    EXPECT_EQ(after.sequence, before.sequence) << "the program changed the clipboard";
    EXPECT_EQ(after.owner, before.owner) << "the program took the clipboard over";
    EXPECT_TRUE(after.formats == before.formats) << "formats or data changed";
    EXPECT_TRUE(FileNamesIn(desktop_).empty()) << "a file, or a temporary one, was left";
}

// The user's own request saves what the listener leaves alone.
TEST_F(CopyListener, AClickAndTheHotKeySaveAMarkedCopy)
{
    ASSERT_NO_FATAL_FAILURE(Start("cl_marked_asked", true));
    const Bytes clicked = "点按钮保存的密码";
    ASSERT_TRUE(Marked(clicked, kExcludeFromMonitors, DwordData(0))());
    ExpectNoNewFile(*app_, desktop_, 0);
    EXPECT_TRUE(app_->SaveByTime(clicked)) << app_->LastSave().Describe();
    EXPECT_EQ(app_->LastSave().written.size(), 1u) << app_->LastSave().Describe();

    const Bytes pressed = "热键保存的验证码 135790";
    ASSERT_TRUE(Marked(pressed, kCanIncludeInHistory, DwordData(0))());
    ExpectNoNewFile(*app_, desktop_, 1);
    EXPECT_TRUE(app_->Save(pressed, [&] {
        PressCombination(kDefaultHotKeyModifiers, kDefaultHotKeyKey);
        return WaitUntil([&] { return FileNamesIn(desktop_).size() == 2 && CompleteFileIn(desktop_, ".txt", pressed.size()); }, kSlow);
    }));
    EXPECT_EQ(app_->LastSave().written.size(), 1u) << app_->LastSave().Describe();
    EXPECT_EQ(TextsIn(desktop_), (std::multiset<Bytes>{clicked, pressed}));
}

TEST_F(CopyListener, SixtyFourMegabytesAreSavedWholeAndTheWindowAnswersAfterwards)
{
    const Bytes text = LinesOfText(64u << 20);
    ASSERT_NO_FATAL_FAILURE(Start("cl_large", true));
    // The save's watch reads the new file and compares it with the text.
    ASSERT_TRUE(CopyTextAndSave(text));
    EXPECT_EQ(FileNamesIn(desktop_).size(), 1u);
    EXPECT_TRUE(app_->Answers());
    PauseBetweenCopies(kCopyGapMs);
    EXPECT_TRUE(CopyTextAndSave("大段之后的一小段"));
    EmptyFolder(desktop_);  // see SaveTest.SixtyFourMegabytesAreSavedWhole
}

// A heard copy whose save fails is told like a click's, and is not taken for
// saved: the same text copied again once the folder is back makes its file.
TEST_F(CopyListener, ACopyWhoseSaveFailedIsToldAndSavedWhenCopiedAgain)
{
    desktop_ = DesktopFolder();
    EmptyFolder(desktop_);
    folder_ = FreshProgramFolder("cl_failed");
    const std::string out = folder_ + "\\out";
    RemoveDirectoryA(out.c_str());
    ASSERT_TRUE(WriteFileBytes(folder_ + "\\Set.dat", "[Set]\r\nHH=" + out + "\r\nSaveEveryCopy=1\r\n"));
    app_ = std::make_unique<App>(folder_);
    const Bytes text = "第一次没能保存";
    ASSERT_TRUE(PutTextOnClipboard(text));
    const HWND notice = WaitForNotice(app_->Pid(), kSlow);
    ASSERT_TRUE(notice) << "the failed save of a copy was not told";
    const std::string told = TextOf(notice);
    EXPECT_EQ(told.rfind("未能保存\r\n", 0), 0u) << told;
    EXPECT_NE(told.find("文件夹不存在"), std::string::npos) << told;

    MakeFolder(out);
    app_->Watch(out);
    ASSERT_TRUE(app_->Save(text, [&] {
        return PutTextOnClipboard(text) && WaitUntil([&] { return CompleteFileIn(out, ".txt", text.size()); }, kSlow) &&
               app_->WaitForMessageLoop(kSlow);
    })) << "the same text copied again was not saved";
    EXPECT_EQ(app_->LastSave().written.size(), 1u) << app_->LastSave().Describe();
    EXPECT_TRUE(FileNamesIn(desktop_).empty());
}

}  // namespace
