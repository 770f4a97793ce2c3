// The notice after a save: every failure is told, whatever started the save,
// without taking the focus from the program the user types in; a click that
// saves tells nothing.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <vector>
#include <memory>
#include <ostream>
#include <string>

#include "tests/e2e/harness.h"

using namespace e2e;

namespace {

constexpr DWORD kLong = 15000;  // generous: the machine running these is small and busy

// The small drive of scripts/test.sh, with a trailing backslash, or empty.
std::string SmallDriveRoot()
{
    const char* drive = std::getenv("CLIPTEXT_SMALL_DRIVE");
    std::string root = drive ? drive : "";
    if (!root.empty() && root.back() != '\\') root += '\\';
    return root;
}

enum class Fault { MissingFolder, FullDrive, ReadOnlyFile, HeldOpenFile, RefusedName, BusyClipboard };
enum class How {
    HotKey,  // the default hot key, pressed while a window of another program has the focus
    Click,   // a time-named save by a click, another program's window in front
    Typed,   // a typed name through the input box
};

struct FailureRow {
    const char* name;
    Fault fault;
    How how;
    const char* cause;  // what the notice must say
};
void PrintTo(const FailureRow& row, std::ostream* out) { *out << row.name; }

const FailureRow kFailureRows[] = {
    {"MissingFolderByHotKey", Fault::MissingFolder, How::HotKey, "文件夹不存在"},
    {"MissingFolderByClick", Fault::MissingFolder, How::Click, "文件夹不存在"},
    {"FullDrive", Fault::FullDrive, How::Click, "磁盘已满"},
    {"ReadOnlyFileUnderATypedName", Fault::ReadOnlyFile, How::Typed, "只读"},
    {"FileHeldOpenUnderATypedName", Fault::HeldOpenFile, How::Typed, "其他程序打开"},
    {"RefusedTypedName", Fault::RefusedName, How::Typed, "文件名不能用"},
    {"ClipboardHeldBusy", Fault::BusyClipboard, How::Typed, "剪贴板正被其他程序占用"},
};

class FailedSave : public testing::TestWithParam<FailureRow> {};

TEST_P(FailedSave, ShowsOneNoticeNamingTheCauseAndTakesNoFocus)
{
    const FailureRow& row = GetParam();
    const std::string folder = FreshProgramFolder(std::string("notice_") + row.name);
    std::string saveFolder = folder + "\\out";
    MakeFolder(saveFolder);
    if (row.fault == Fault::MissingFolder) saveFolder += "\\gone";
    if (row.fault == Fault::FullDrive) {
        if (SmallDriveRoot().empty()) GTEST_SKIP() << "CLIPTEXT_SMALL_DRIVE is not set; scripts/test.sh provides it";
        saveFolder = SmallDriveRoot() + "notice";
        MakeFolder(saveFolder);
        EmptyFolder(saveFolder);
    }
    ASSERT_TRUE(WriteFileBytes(folder + "\\Set.dat", "[Set]\r\nHH=" + saveFolder + "\r\n"));
    const Bytes name = row.fault == Fault::RefusedName ? "con" : "notice";
    const std::string path = saveFolder + "\\" + name + ".txt";
    if (row.fault == Fault::ReadOnlyFile || row.fault == Fault::HeldOpenFile) {
        ASSERT_TRUE(WriteFileBytes(path, "旧的 old"));
    }
    if (row.fault == Fault::ReadOnlyFile) {
        ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
    }
    HANDLE held = INVALID_HANDLE_VALUE;
    if (row.fault == Fault::HeldOpenFile) {
        held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
    }
    const Bytes text = row.fault == Fault::FullDrive ? Bytes(2u << 20, 'x') : Bytes("通知 notice\r\n");
    SetClipboardBytes(text);

    App app(folder);
    if (row.fault != Fault::MissingFolder) app.Watch(saveFolder);
    ForeignWindow foreign;
    std::unique_ptr<ClipboardHolder> holder;
    switch (row.how) {
    case How::HotKey:
        ASSERT_TRUE(foreign.ComeToFront());
        EXPECT_TRUE(app.Save(text, [&] {
            PressCombination(kDefaultHotKeyModifiers, kDefaultHotKeyKey);
            return WaitForNotice(app.Pid(), kLong) != nullptr;
        }));
        break;
    case How::Click:
        ASSERT_TRUE(foreign.ComeToFront());
        EXPECT_TRUE(app.SaveByTime(text));
        break;
    case How::Typed:
        EXPECT_TRUE(app.SaveTyped(name, text, [&] {
            if (row.fault == Fault::BusyClipboard) holder = std::make_unique<ClipboardHolder>();
        }));
        if (holder) {
            EXPECT_TRUE(holder->Held()) << "the test could not hold the clipboard";
        }
        break;
    }
    const HWND notice = WaitForNotice(app.Pid(), kLong);
    ASSERT_TRUE(notice) << "no notice";
    EXPECT_EQ(NoticesOf(app.Pid()).size(), 1u);
    const std::string said = TextOf(notice);
    EXPECT_EQ(said.rfind("未能保存\r\n", 0), 0u) << said;
    EXPECT_NE(said.find(row.cause), std::string::npos) << said;
    EXPECT_NE(said.find(row.how == How::Typed ? name + ".txt" : saveFolder), std::string::npos)
        << "the file is not named: " << said;
    EXPECT_TRUE(app.LastSave().written.empty()) << app.LastSave().Describe();

    // Nothing of it takes the user's keyboard or the program's window.
    EXPECT_TRUE(IsWindowEnabled(app.Main()));
    EXPECT_NE(GetForegroundWindow(), notice);
    EXPECT_NE(FocusOf(app.Pid()), notice);
    if (row.how != How::Typed) {
        EXPECT_TRUE(foreign.HasTheFocus()) << "the notice took the focus from the program in front";
    }
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(notice); }, kLong)) << "the notice did not go by itself";
    EXPECT_TRUE(app.Answers());

    holder.reset();
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    if (row.fault == Fault::ReadOnlyFile) SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (row.fault == Fault::FullDrive) EmptyFolder(saveFolder);
}

INSTANTIATE_TEST_SUITE_P(Notice, FailedSave, testing::ValuesIn(kFailureRows),
                         [](const testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });

// One program whose save folder is missing, so that every save fails.
class NoticeTest : public testing::Test {
protected:
    void Start(const std::string& name, bool folderMissing)
    {
        folder_ = FreshProgramFolder(name);
        MakeFolder(folder_ + "\\out");
        WriteFileBytes(folder_ + "\\Set.dat",
                       "[Set]\r\nHH=" + folder_ + (folderMissing ? "\\out\\gone" : "\\out") + "\r\n");
        app_ = std::make_unique<App>(folder_);
        app_->Watch(folder_ + "\\out");
    }
    std::string folder_;
    std::unique_ptr<App> app_;
};

TEST_F(NoticeTest, AClickThatSavesShowsNothing)
{
    Start("notice_quiet", false);
    SetClipboardBytes("安静 quiet");
    ASSERT_TRUE(app_->SaveByTime("安静 quiet"));
    ASSERT_EQ(app_->LastSave().written.size(), 1u) << app_->LastSave().Describe();
    // The click has been handled: a notice would exist by now.
    EXPECT_TRUE(app_->WaitForMessageLoop(kLong));
    EXPECT_TRUE(NoticesOf(app_->Pid()).empty());
}

TEST_F(NoticeTest, ASecondFailureReplacesTheNoticeAndAClickRemovesIt)
{
    Start("notice_twice", true);
    SetClipboardBytes("一 one");
    ASSERT_TRUE(app_->SaveTyped("first", "一 one"));
    const HWND first = WaitForNotice(app_->Pid(), kLong);
    ASSERT_TRUE(first);
    ASSERT_TRUE(app_->SaveTyped("second", "一 one"));
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<HWND> notices = NoticesOf(app_->Pid());
        return notices.size() == 1 && TextOf(notices[0]).find("second.txt") != std::string::npos;
    })) << "the notices stacked or the second was not shown";
    const HWND second = NoticesOf(app_->Pid()).front();

    const HWND front = GetForegroundWindow();
    ClickWindowCentre(second);
    // Well before the notice would go by itself.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(second); }, 3000)) << "a click did not remove the notice";
    EXPECT_EQ(GetForegroundWindow(), front) << "the click activated something";
    EXPECT_TRUE(app_->Answers());
}

// Below the window and centred on it, or above it where the screen's work
// area ends below it.
TEST_F(NoticeTest, ANoticeShowsBelowTheWindowOrAboveItAtTheScreensFoot)
{
    Start("notice_place", true);
    SetClipboardBytes("位置 where");
    const HWND main = app_->Main();
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    struct Place {
        const char* label;
        int top;
        bool below;
    };
    for (const Place& place : {Place{"middle", 300, true}, Place{"foot", work.bottom - 80, false}}) {
        SCOPED_TRACE(place.label);
        SetWindowPos(main, nullptr, 400, place.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ASSERT_TRUE(WaitUntil([&] { return WindowRectOf(main).top == place.top; }));
        ASSERT_TRUE(app_->SaveTyped(place.label, "位置 where"));
        HWND notice = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            const std::vector<HWND> notices = NoticesOf(app_->Pid());
            notice = notices.size() == 1 && TextOf(notices[0]).find(std::string(place.label) + ".txt") !=
                                                std::string::npos ? notices[0] : nullptr;
            return notice != nullptr;
        })) << "no notice for this save";
        const RECT n = WindowRectOf(notice);
        const RECT m = WindowRectOf(main);
        if (place.below) {
            EXPECT_GE(n.top, m.bottom) << "not below the window";
        } else {
            EXPECT_LE(n.bottom, m.top) << "not above the window";
            EXPECT_LE(n.bottom, work.bottom);
        }
        EXPECT_LE(std::abs((n.left + n.right) - (m.left + m.right)), 2) << "not centred on the window";
    }
}

// How long a notice stays, as the user sees it: measured from when the test
// first sees it to when it sees it gone, which the polling can shorten or
// lengthen by a little. The other notice tests shorten the times.
DWORD ShownFor(HWND notice)
{
    const DWORD start = GetTickCount();
    if (!WaitUntil([&] { return !IsWindow(notice); }, kLong)) return kLong;
    return GetTickCount() - start;
}

// The program's notice, titled `title`, stays about `ms`: not gone early.
void ExpectShownFor(const App& app, const std::string& title, DWORD ms)
{
    const HWND notice = WaitForNotice(app.Pid(), kLong);
    ASSERT_TRUE(notice) << "no " << title;
    ASSERT_EQ(TextOf(notice).rfind(title + "\r\n", 0), 0u) << TextOf(notice);
    const DWORD shown = ShownFor(notice);
    EXPECT_GE(shown, ms - 600) << title << " went early";
    EXPECT_LE(shown, ms + 2000) << title << " stayed too long";
}

TEST(NoticeTime, ASavedNoticeStaysThreeSecondsAndAFailedOneEight)
{
    ASSERT_EQ(std::getenv("CLIPTEXT_NOTICE_MS"), nullptr) << "this test measures the user's times";
    SetClipboardBytes("多久 how long");
    {
        const std::string folder = FreshProgramFolder("notice_time_saved");
        MakeFolder(folder + "\\out");
        ASSERT_TRUE(WriteFileBytes(folder + "\\Set.dat", "[Set]\r\nHH=" + folder + "\\out\r\n"));
        App app(folder);
        app.Watch(folder + "\\out");
        ForeignWindow foreign;
        ASSERT_TRUE(foreign.ComeToFront());
        ASSERT_TRUE(app.Save("多久 how long", [&] {
            PressCombination(kDefaultHotKeyModifiers, kDefaultHotKeyKey);
            return WaitForNotice(app.Pid(), kLong) != nullptr;
        }));
        ExpectShownFor(app, "已保存", 3000);
    }
    const std::string folder = FreshProgramFolder("notice_time_failed");
    ASSERT_TRUE(WriteFileBytes(folder + "\\Set.dat", "[Set]\r\nHH=" + folder + "\\gone\r\n"));
    App app(folder);
    ASSERT_TRUE(app.SaveByTime("多久 how long"));
    ExpectShownFor(app, "未能保存", 8000);
}

}  // namespace
