// The main window comes back where the user left it, at the opacity the user
// set: kept in Set.dat when a drag or a slider move ends, and told by a
// notice, once a run, where Set.dat cannot take them.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

using namespace e2e;

namespace {

// Milliseconds each wait below allows before it gives up.
constexpr DWORD kSlow = 20000;
constexpr POINT kBackground{4, 70};  // green, clear of every control
// 150 is the opacity of a start with no usable kept one; 40 is what a kept Opacity of 0 comes back
// as, while 41 stays 41.
constexpr int kInitialAlpha = 150, kLowestAlpha = 40;

// The top-left corner that puts a 150 by 75 window in the middle of the screen; on a 1920 by 1080
// screen that is (885, 502), the odd half pixel dropped.
POINT Centred()
{
    return {(GetSystemMetrics(SM_CXSCREEN) - 150) / 2, (GetSystemMetrics(SM_CYSCREEN) - 75) / 2};
}

// The trackbar's own position, compared with the window's alpha to show that both agree.
int SliderPosition(const App& app)
{
    return static_cast<int>(SendMessageA(app.OpacitySlider(), TBM_GETPOS, 0, 0));
}

// A start from a given Set.dat. No setDat means no file is written at all, and alpha is expected
// both as the window's opacity and as the slider's position.
struct StartCase {
    const char* label;
    std::optional<Bytes> setDat;
    std::optional<POINT> place;  // none: centred
    int alpha;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.label; }

class KeptStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(KeptStart, PutsTheWindowWhereAndAsTheSetDatSays)
{
    const StartCase& c = GetParam();
    const std::string folder = FreshProgramFolder("kept_start");
    // Without setDat no file is made, so the check at the end compares two empty optionals and
    // also catches a start that creates Set.dat.
    if (c.setDat) {
        ASSERT_TRUE(WriteFileBytes(folder + "\\Set.dat", *c.setDat));
    }
    const App app(folder);
    const POINT want = c.place.value_or(Centred());
    const RECT r = WindowRectOf(app.Main());
    EXPECT_EQ(r.left, want.x);
    EXPECT_EQ(r.top, want.y);
    EXPECT_EQ(r.right - r.left, 150);
    EXPECT_EQ(r.bottom - r.top, 75) << "the 透明度 box starts unticked";
    EXPECT_EQ(AlphaOf(app.Main()), c.alpha);
    EXPECT_EQ(SliderPosition(app), c.alpha) << "the slider shows the opacity";
    EXPECT_EQ(SendMessageA(app.TransparencyBox(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(ReadFileBytes(folder + "\\Set.dat"), c.setDat) << "a start writes nothing";
}

// A place off the screen, or any unreadable value, drops only its own part of what was kept.
// WindowLeft=abc centres the window although WindowTop=12 reads, and Opacity=300 falls back to
// 150. The fitted place 1770, 1005 is 1920 − 150 and 1080 − 75.
INSTANTIATE_TEST_SUITE_P(
    Starts, KeptStart,
    ::testing::Values(
        StartCase{"NoSetDat", std::nullopt, std::nullopt, kInitialAlpha},
        StartCase{"OnlyTheFolder", "[Set]\r\nHH=C:\\e2e\r\n", std::nullopt, kInitialAlpha},
        StartCase{"KeptPlaceAndOpacity", "[Set]\r\nWindowLeft=100\r\nWindowTop=200\r\nOpacity=90\r\n", POINT{100, 200}, 90},
        StartCase{"PlaceLeftOfTheScreen", "[Set]\r\nWindowLeft=-3000\r\nWindowTop=200\r\nOpacity=90\r\n", std::nullopt, 90},
        StartCase{"PlaceBelowTheScreen", "[Set]\r\nWindowLeft=100\r\nWindowTop=5000\r\n", std::nullopt, kInitialAlpha},
        // Kept at a smaller scale in the corner: fitted back onto its monitor.
        StartCase{"PlaceStickingOutIsFittedIn", "[Set]\r\nWindowLeft=1900\r\nWindowTop=1070\r\n", POINT{1770, 1005},
                  kInitialAlpha},
        StartCase{"OpacityZeroComesBackVisible", "[Set]\r\nOpacity=0\r\n", std::nullopt, kLowestAlpha},
        StartCase{"OpacityJustVisible", "[Set]\r\nOpacity=41\r\n", std::nullopt, 41},
        StartCase{"UnreadableValues", "[Set]\r\nWindowLeft=abc\r\nWindowTop=12\r\nOpacity=300\r\n", std::nullopt,
                  kInitialAlpha}),
    [](const auto& info) { return std::string(info.param.label); });

// Start writes Set.dat before the program starts, so the program reads it at its start. folder_ is
// kept so that a second App can be started on the same files.
class KeptPlace : public ::testing::Test {
protected:
    void Start(const std::string& name, const Bytes& setDat)
    {
        folder_ = FreshProgramFolder(name);
        ASSERT_TRUE(WriteFileBytes(SetDat(), setDat));
        app_ = std::make_unique<App>(folder_);
    }
    std::string SetDat() const { return folder_ + "\\Set.dat"; }
    Bytes SetDatBytes() const { return ReadFileBytes(SetDat()).value_or("<none>"); }

    std::string folder_;
    std::unique_ptr<App> app_;
};

TEST_F(KeptPlace, DragAndSliderAreKeptWhenTheyEndAndComeBackAtTheNextStart)
{
    // The sections around [Set] and its unrelated key X show that a write keeps every other line
    // in its place.
    const Bytes before = "[First]\r\na=1\r\n[Set]\r\nHH=C:\\e2e\\kept_place\r\nX=2\r\n[Last]\r\nb=4\r\n";
    ASSERT_NO_FATAL_FAILURE(Start("kept_place", before));
    const POINT from = OnScreen(app_->Main(), kBackground.x, kBackground.y);

    // A press that moves nothing keeps nothing.
    ASSERT_TRUE(Drag(*app_, from, 0, 0));
    EXPECT_EQ(SetDatBytes(), before);

    // While the button is held the window follows, and nothing is written yet.
    ASSERT_TRUE(MoveMouse(from.x, from.y));
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    // Moving before the program holds the capture could lose the first steps of the drag.
    ASSERT_TRUE(WaitUntil([&] { return CaptureOf(app_->Pid()) != nullptr; }, kSlow));
    // Four steps of (15, 10) add up to (60, 40), the offset that moved is built from below.
    for (int step = 1; step <= 4; ++step) {
        MoveMouse(from.x + 15 * step, from.y + 10 * step);
        ASSERT_TRUE(app_->WaitForInputHandled(kSlow));
    }
    const POINT moved{Centred().x + 60, Centred().y + 40};
    EXPECT_TRUE(WaitUntil([&] { return WindowRectOf(app_->Main()).left == moved.x; }, kSlow));
    EXPECT_EQ(SetDatBytes(), before) << "written during the drag";
    MouseButton(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(app_->WaitForInputHandled(kSlow));
    ASSERT_EQ(WindowRectOf(app_->Main()).left, moved.x);
    ASSERT_EQ(WindowRectOf(app_->Main()).top, moved.y);
    // The new keys are expected at the end of [Set], after X=2, with [First] and [Last] unchanged.
    const Bytes placed = "[First]\r\na=1\r\n[Set]\r\nHH=C:\\e2e\\kept_place\r\nX=2\r\nWindowLeft=" +
                         std::to_string(moved.x) + "\r\nWindowTop=" + std::to_string(moved.y) + "\r\n[Last]\r\nb=4\r\n";
    EXPECT_EQ(SetDatBytes(), placed);

    // The slider: a click in its channel left of the thumb pages it down.
    PostMessageA(app_->TransparencyBox(), BM_CLICK, 0, 0);
    // Ticking 透明度 grows the window from 75 to 130 pixels tall to show the slider.
    ASSERT_TRUE(WaitUntil([&] {
        const RECT r = WindowRectOf(app_->Main());
        return r.bottom - r.top == 130;
    }, kSlow)) << "the slider did not come into view";
    const RECT slider = WindowRectOf(app_->OpacitySlider());
    ASSERT_TRUE(ClickAt(slider.left + 20, (slider.top + slider.bottom) / 2 - 8));
    ASSERT_TRUE(app_->WaitForInputHandled(kSlow));
    // The page size is not fixed here, so the expected bytes are built from whatever position the
    // slider reports.
    const int opacity = SliderPosition(*app_);
    ASSERT_LT(opacity, kInitialAlpha) << "the click did not move the slider";
    EXPECT_EQ(AlphaOf(app_->Main()), opacity);
    const Bytes faded = "[First]\r\na=1\r\n[Set]\r\nHH=C:\\e2e\\kept_place\r\nX=2\r\nWindowLeft=" +
                        std::to_string(moved.x) + "\r\nWindowTop=" + std::to_string(moved.y) + "\r\nOpacity=" +
                        std::to_string(opacity) + "\r\n[Last]\r\nb=4\r\n";
    EXPECT_EQ(SetDatBytes(), faded);

    // After a restart on the same folder, the kept place and opacity come back and the box is
    // unticked again, hence 75 tall. The start itself leaves the file as it was.
    PostMessageA(app_->Main(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(app_->WaitForExit(kSlow));
    app_ = std::make_unique<App>(folder_);
    const RECT r = WindowRectOf(app_->Main());
    EXPECT_EQ(r.left, moved.x);
    EXPECT_EQ(r.top, moved.y);
    EXPECT_EQ(r.bottom - r.top, 75);
    EXPECT_EQ(AlphaOf(app_->Main()), opacity);
    EXPECT_EQ(SetDatBytes(), faded);
}

// Set.dat held open without sharing, as an editor or a sync client may hold
// it. (A read-only Set.dat does not show it here: the tests run as root, and
// Wine's profile functions then write a read-only file all the same.)
class HeldOpen {
public:
    // A share mode of 0 makes every other open of the file fail while this handle lives.
    // OPEN_EXISTING makes Held false if Set.dat is missing.
    explicit HeldOpen(const std::string& path)
        : handle_(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr))
    {
    }
    ~HeldOpen()
    {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool Held() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

TEST_F(KeptPlace, ASetDatThatCannotBeWrittenIsToldOnceAndThePlaceHoldsForTheRun)
{
    const Bytes before = "[Set]\r\nHH=C:\\e2e\\kept_held\r\n";
    ASSERT_NO_FATAL_FAILURE(Start("kept_held", before));
    // Kept in an optional so the hold can end, through reset, before the file is read at the end.
    std::optional<HeldOpen> held(SetDat());
    ASSERT_TRUE(held->Held());
    const POINT from = OnScreen(app_->Main(), kBackground.x, kBackground.y);

    ASSERT_TRUE(Drag(*app_, from, 50, 30));
    const HWND notice = WaitForNotice(app_->Pid(), kSlow);
    ASSERT_TRUE(notice) << "no notice";
    const std::string told = TextOf(notice);
    EXPECT_NE(told.find("未能保存设置"), std::string::npos) << told;
    EXPECT_NE(told.find(SetDat()), std::string::npos) << told;
    EXPECT_NE(told.find("文件正被其他程序打开"), std::string::npos) << told;
    EXPECT_EQ(WindowRectOf(app_->Main()).left, Centred().x + 50) << "the place does not hold";

    // Told once a run: a second drag leaves the notice shown as it was.
    ASSERT_TRUE(Drag(*app_, OnScreen(app_->Main(), kBackground.x, kBackground.y), 20, 10));
    // Once the loop is idle, a second notice would already exist.
    ASSERT_TRUE(app_->WaitForMessageLoop(kSlow));
    EXPECT_EQ(NoticesOf(app_->Pid()), std::vector<HWND>{notice}) << "told again";
    // The two drags add up: 50 + 20 = 70 right of centre, though nothing was saved.
    EXPECT_EQ(WindowRectOf(app_->Main()).left, Centred().x + 70);
    // Once the hold is released the file still holds the starting text, so neither drag was
    // written afterwards.
    held.reset();
    EXPECT_EQ(SetDatBytes(), before);
}

}  // namespace
