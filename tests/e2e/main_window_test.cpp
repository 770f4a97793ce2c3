// The main window as a user meets it: its frame and controls, their looks,
// the keyboard, opacity and height, the settings popup, the commands it
// takes and dragging it about.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/harness.h"

#include <commctrl.h>

using namespace e2e;

namespace {

// Time limit in milliseconds for every WaitUntil and every App wait in this file. A wait that runs
// out makes its check fail rather than hang the test.
constexpr DWORD kSlow = 10000;  // the machine is shared and Wine is slow

// The main window's children in z-order, top first.
enum MainChild : std::size_t { kDefineNameBox, kTransparencyBox, kOpacitySlider, kPasteButton };

// One row of kLayout: what ControlsFollowTheLayoutInZOrder expects of one child window. The label
// names the SCOPED_TRACE so a failure shows which control broke.
struct ExpectedControl {
    const char* label;
    const char* className;
    RECT rect;  // in the main window's client coordinates
    const char* text;
    DWORD typeMask;  // the control's own type field...
    DWORD type;      // ...and its value
    DWORD required;  // further style bits that must be set
    // Style bits that must all be clear. An entry of 0 forbids nothing.
    DWORD forbidden;
};

// Every child must carry all four of these bits. Each control is checked with (style &
// kChildStyle) == kChildStyle, so one missing bit fails.
constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP;
// No child may carry any of these bits, whatever its class.
constexpr DWORD kNeverOnAControl = WS_DISABLED | WS_BORDER | WS_CAPTION | WS_POPUP;
// BS_LEFT with BS_RIGHT would centre; BS_VCENTER is BS_TOP and BS_BOTTOM together.
constexpr DWORD kCheckBoxRequired = BS_MULTILINE | BS_LEFT | BS_VCENTER;
// Any of these would change how the check box's caption or box is drawn or placed, so each must be
// clear.
constexpr DWORD kCheckBoxForbidden = BS_RIGHT | BS_PUSHLIKE | BS_FLAT | BS_LEFTTEXT | BS_BITMAP | BS_ICON;

// Listed in the z-order that ChildrenOf returns, top first, so entry i matches MainChild value i.
// The slider's rows 77 to 120 lie below the 75-pixel collapsed height. Its typeMask of 0 makes its
// type check 0 == 0, so only its required and forbidden bits count.
const ExpectedControl kLayout[] = {
    {"定义文件名", "Button", {72, 39, 152, 63}, "定义文件名", BS_TYPEMASK, BS_AUTOCHECKBOX, kCheckBoxRequired,
     kCheckBoxForbidden},
    {"透明度", "Button", {8, 40, 64, 64}, "透明度", BS_TYPEMASK, BS_AUTOCHECKBOX, kCheckBoxRequired,
     kCheckBoxForbidden},
    {"slider", "msctls_trackbar32", {2, 77, 146, 120}, "", 0, 0, TBS_AUTOTICKS,
     TBS_VERT | TBS_TOP | TBS_BOTH | TBS_NOTICKS | TBS_ENABLESELRANGE | TBS_NOTHUMB},
    {"粘贴至文本文件", "Button", {12, 6, 136, 38}, "粘贴至文本文件", BS_TYPEMASK, BS_OWNERDRAW, 0, 0},
};

// Formats a RECT as "(l,t)-(r,b)" for failure messages. 64 bytes holds four longs with their
// punctuation.
std::string Describe(const RECT& r)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
    return text;
}

// Green background clear of every control, in client coordinates; above the
// slider, so it is background whether the window is collapsed or expanded.
constexpr POINT kBackground{4, 70};

// Reads the state with BM_GETCHECK sent from the test process. Only BST_CHECKED counts, so an
// indeterminate state reads as false.
bool IsCheckedFromOutside(HWND box) { return SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Outer height in screen pixels: 75 while collapsed, 130 while 透明度 has expanded the window.
int HeightOf(HWND window)
{
    const RECT r = WindowRectOf(window);
    return r.bottom - r.top;
}

// Position of the trackbar's thumb. The opacity tests expect it to equal the window's alpha.
LRESULT SliderPos(HWND slider) { return SendMessageA(slider, TBM_GETPOS, 0, 0); }

// A fresh program; the desktop (the save folder) is emptied so that a save
// that should not happen shows.
class MainWindowTest : public ::testing::Test {
protected:
    // Must run first in each fixture test, since Main, Child and start_ all need app_. Callers
    // wrap it in ASSERT_NO_FATAL_FAILURE because the ASSERT below only leaves this helper.
    void StartProgram(const std::string& name)
    {
        desktop_ = DesktopFolder();
        // Emptied before the program starts, so that any file found later was written during this
        // test.
        EmptyFolder(desktop_);
        folder_ = FreshProgramFolder(name);
        app_ = std::make_unique<App>(folder_);
        // Start position, used by ExpectOnlyTheHeight and the popup test to show the window did
        // not move.
        start_ = WindowRectOf(Main());
        // Waiting for the initial focus also proves the window is up and taking input before any
        // keys are sent.
        ASSERT_TRUE(WaitForFocusOn(kPasteButton)) << "the paste button should have the focus at start";
    }

    // Looks up the children again on each call, so the handle follows the current z-order instead
    // of a snapshot.
    HWND Child(MainChild which) const { return ChildrenOf(app_->Main())[which]; }
    HWND Main() const { return app_->Main(); }

    bool WaitForFocusOn(MainChild which) const
    {
        // Compares the focus in the program's process with the child's handle, polling until they
        // match or kSlow runs out.
        return WaitUntil([&] { return FocusOf(app_->Pid()) == Child(which); }, kSlow);
    }

    // Tab from the paste button: 0 stays there, 1 the slider, 2 透明度, 3 定义文件名.
    void TabTo(MainChild which) const
    {
        // Presses nothing if the target already has the focus. Each Tab must move the focus
        // somewhere, or the helper fails and returns instead of looping forever.
        while (FocusOf(app_->Pid()) != Child(which)) {
            const HWND before = FocusOf(app_->Pid());
            PressKey(VK_TAB);
            // Waits for any change of focus, not for the target, so one slow Tab is not taken for
            // a second one.
            ASSERT_TRUE(WaitUntil([&] { return FocusOf(app_->Pid()) != before; }, kSlow))
                << "Tab moved nothing; " << InputStateOf(app_->Pid());
        }
    }

    // A save of the clipboard's `saved` bytes by `input`, checked by the
    // program's watch: true once a file is on the desktop and the handler
    // that wrote it has ended.
    bool SaveBy(const Bytes& saved, const std::function<void()>& input)
    {
        // App::Save is handed the expected bytes and an action. The file watch then judges the
        // save it causes, and losses reach the failure hook.
        return app_->Save(saved, [&] {
            input();
            // A file on the desktop alone is not enough. The message loop must also turn over, so
            // the handler that wrote the file has returned before the result is judged.
            return WaitUntil([&] { return !FileNamesIn(desktop_).empty(); }, kSlow) &&
                   app_->WaitForMessageLoop(kSlow);
        });
    }

    HWND VisiblePopup() const { return PopupOf(app_->Pid()); }

    // Returns the first top-level window of class ClipToTextWindow whose text is kSettingsTitle,
    // or nullptr when none is open.
    HWND SettingsWindow() const
    {
        // The class alone does not identify the settings window, so the title picks it out.
        for (HWND w : TopWindowsOf(app_->Pid(), "ClipToTextWindow"))
            if (TextOf(w) == kSettingsTitle) return w;
        return nullptr;
    }

    // Position, width and opacity stay whatever the height does.
    void ExpectOnlyTheHeight(int height) const
    {
        // start_ is the rect taken right after start, so left and top must not have moved. Only
        // the bottom may change.
        const RECT r = WindowRectOf(Main());
        EXPECT_EQ(r.left, start_.left);
        EXPECT_EQ(r.top, start_.top);
        EXPECT_EQ(r.right - r.left, 150);
        EXPECT_EQ(r.bottom - r.top, height);
        RECT client{};
        GetClientRect(Main(), &client);
        // A client bottom equal to the outer height means the window has no frame or caption
        // taking rows.
        EXPECT_EQ(client.bottom, height) << "the client area is the whole window";
    }

    // Nothing but the main window, still running, enabled and unchanged.
    void ExpectUntouched() const
    {
        EXPECT_TRUE(app_->Running());
        // The main window is expected to be the only top-level window of the process, so any
        // dialog or popup breaks this count.
        EXPECT_EQ(TopWindowsOf(app_->Pid()).size(), 1u) << "another window is open";
        EXPECT_EQ(SettingsWindow(), nullptr);
        EXPECT_TRUE(IsWindowEnabled(Main()));
        // 150 is the opening alpha. No command tested with this helper may change the opacity.
        EXPECT_EQ(AlphaOf(Main()), 150);
        EXPECT_TRUE(FileNamesIn(desktop_).empty());
    }

    std::string folder_;
    std::string desktop_;
    std::unique_ptr<App> app_;
    RECT start_{};
};

}  // namespace

// --- the window and its controls ---------------------------------------------

TEST_F(MainWindowTest, IsACentredBorderlessTopmostWindowWithoutOwner)
{
    // Name passed to FreshProgramFolder, giving each test its own program folder.
    ASSERT_NO_FATAL_FAILURE(StartProgram("mw_frame"));

    const RECT r = WindowRectOf(Main());
    // 1035-885 = 150 wide and 577-502 = 75 tall: the collapsed size the other tests use.
    EXPECT_TRUE(SameRect(r, {885, 502, 1035, 577})) << Describe(r);
    // Equal client and window rects on screen show there is no non-client area at all.
    EXPECT_TRUE(SameRect(ClientRectOnScreen(Main()), r)) << "client " << Describe(ClientRectOnScreen(Main()));

    // Each frame bit in the list must be clear. Only the minimize box may be present among the
    // caption buttons.
    const LONG_PTR style = StyleOf(Main());
    for (const auto& [bit, name] : {std::pair<LONG_PTR, const char*>{WS_CAPTION, "WS_CAPTION"},
                                    {WS_DLGFRAME, "WS_DLGFRAME"},
                                    {WS_BORDER, "WS_BORDER"},
                                    {WS_THICKFRAME, "WS_THICKFRAME"},
                                    {WS_SYSMENU, "WS_SYSMENU"},
                                    {WS_MAXIMIZEBOX, "WS_MAXIMIZEBOX"},
                                    {WS_POPUP, "WS_POPUP"},
                                    {WS_CHILD, "WS_CHILD"},
                                    {WS_DISABLED, "WS_DISABLED"}})
        EXPECT_FALSE(style & bit) << name;
    // WS_MINIMIZEBOX is set even though WS_CAPTION and WS_SYSMENU are clear.
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_CLIPCHILDREN);
    EXPECT_TRUE(style & WS_VISIBLE);
    // Topmost is read from the extended style. OpensAsALayeredWindowAtAlpha150 masks this bit out
    // when it checks the rest.
    EXPECT_TRUE(ExStyleOf(Main()) & WS_EX_TOPMOST);

    EXPECT_EQ(GetWindow(Main(), GW_OWNER), nullptr);
    EXPECT_EQ(GetParent(Main()), nullptr);
    EXPECT_EQ(TextOf(Main()), "");
    EXPECT_EQ(GetMenu(Main()), nullptr) << "the settings menu is only ever a popup";
    // The new window must take the foreground at start, which the keyboard tests rely on.
    EXPECT_EQ(GetForegroundWindow(), Main());
    EXPECT_EQ(TopWindowsOf(app_->Pid()).size(), 1u) << "nothing else is shown at start";
}

// A plain TEST, not the fixture, so the desktop is not emptied and StartProgram's focus check is
// not made. Presumably run on a smaller screen, given the name.
TEST(SmallScreen, MainWindowIsCentred)
{
    App app(FreshProgramFolder("small"));
    const RECT r = WindowRectOf(app.Main());
    // Still 587-437 = 150 by 421-346 = 75, only at a different place.
    EXPECT_TRUE(SameRect(r, {437, 346, 587, 421})) << Describe(r);
    EXPECT_TRUE(SameRect(ClientRectOnScreen(app.Main()), r));
}

// Checks class, rect, text and style of each child, in z-order, against kLayout.
TEST_F(MainWindowTest, ControlsFollowTheLayoutInZOrder)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram("mw_controls"));
    const std::vector<HWND> children = ChildrenOf(Main());
    // An ASSERT here, since indexing kLayout by children past its end would read out of bounds.
    ASSERT_EQ(children.size(), std::size(kLayout));

    for (std::size_t i = 0; i < children.size(); ++i) {
        const ExpectedControl& want = kLayout[i];
        const HWND c = children[i];
        SCOPED_TRACE(want.label);
        // Class names compare without regard to case, so "button" and "Button" both pass.
        EXPECT_EQ(_stricmp(ClassOf(c).c_str(), want.className), 0) << ClassOf(c);
        // Rect relative to the main window's client area, the same coordinates kLayout uses.
        const RECT r = RectInClient(c, Main());
        EXPECT_TRUE(SameRect(r, want.rect)) << Describe(r);
        EXPECT_EQ(TextOf(c), want.text);

        const DWORD style = static_cast<DWORD>(StyleOf(c));
        EXPECT_EQ(style & kChildStyle, kChildStyle) << std::hex << style;
        EXPECT_EQ(style & kNeverOnAControl, 0u) << std::hex << style;
        // For the buttons, BS_TYPEMASK isolates the button type: auto check box or owner-drawn.
        EXPECT_EQ(style & want.typeMask, want.type) << std::hex << style;
        EXPECT_EQ(style & want.required, want.required) << std::hex << style;
        EXPECT_EQ(style & want.forbidden, 0u) << std::hex << style;
        EXPECT_EQ(ExStyleOf(c), 0);
        EXPECT_TRUE(IsWindowVisible(c));
        EXPECT_TRUE(IsWindowEnabled(c));
    }
}

// Reads the initial state of the three controls through their own messages from outside the
// program.
TEST_F(MainWindowTest, ControlsStartUncheckedAndTheSliderAt150Of0To255)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram("mw_initial"));
    // The check box messages are sent straight here rather than through IsCheckedFromOutside, so a
    // third state would fail too.
    EXPECT_EQ(SendMessageA(Child(kDefineNameBox), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(Child(kTransparencyBox), BM_GETCHECK, 0, 0), BST_UNCHECKED);

    const HWND slider = Child(kOpacitySlider);
    EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMIN, 0, 0), 0);
    EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMAX, 0, 0), 255);
    EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), 150);
    // The line size (arrows) is 20, larger than the page size (Page Up and Page Down) of 5.
    // SliderKeysSetTheOpacity depends on exactly these two steps.
    EXPECT_EQ(SendMessageA(slider, TBM_GETLINESIZE, 0, 0), 20);
    EXPECT_EQ(SendMessageA(slider, TBM_GETPAGESIZE, 0, 0), 5);
    EXPECT_EQ(SendMessageA(slider, TBM_GETSELSTART, 0, 0), 0);
    EXPECT_EQ(SendMessageA(slider, TBM_GETSELEND, 0, 0), 0);

    // A tick every 10 units: 10, 20, ... 250, plus the two at the ends.
    const LRESULT tics = SendMessageA(slider, TBM_GETNUMTICS, 0, 0);
    EXPECT_EQ(tics, 27);
    // TBM_GETTIC skips the two end ticks, so indices 0..24 are the 25 interior ones. For example,
    // i = 0 gives 10 and i = 24 gives 250. The loop runs while i + 2 < 27.
    for (int i = 0; i + 2 < tics; ++i) EXPECT_EQ(SendMessageA(slider, TBM_GETTIC, i, 0), 10 * (i + 1)) << i;
}

// The fonts cannot be read from outside (Wine answers no WM_GETFONT sent from
// another process), so the paste button's caption is measured on the screen:
// a 14-pixel font, not the 11-pixel default GUI font.
TEST_F(MainWindowTest, PasteButtonLooksFollowFocusAndPressNotThePointer)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram("mw_looks"));
    // Colours compared exactly against screenshot pixels. kGreen is the window background that
    // kBackground and the other probe points must show.
    const COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255), kLightGrey = RGB(240, 240, 240),
                   kTeal = RGB(0, 128, 128), kGreen = RGB(0, 128, 0);
    // Edge colours come from the system palette, so they follow whatever theme the machine uses.
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
    // The button lies at (12,6)-(136,38); this area is clear of its frames and
    // of the focus rectangle, so it holds only the background and the caption.
    const RECT caption{18, 12, 130, 32};
    // kInside samples the button's fill. kLeftEdge is its left border at mid height, where the
    // frame colour tells focused from unfocused from pressed.
    constexpr POINT kInside{18, 12};
    constexpr POINT kLeftEdge{12, 22};

    // Waits until the button shows the background `back` and, at its left
    // edge, `edge`: the repaint has reached the screen.
    auto shotWith = [&](COLORREF back, COLORREF edge) {
        std::unique_ptr<ScreenShot> shot;
        // The wait's result is ignored on purpose. On a timeout the last shot is still returned,
        // and the EXPECTs that follow report the actual colours.
        WaitUntil(
            [&] {
                shot = std::make_unique<ScreenShot>(Main());
                return shot->At(kInside.x, kInside.y) == back && shot->At(kLeftEdge.x, kLeftEdge.y) == edge;
            },
            kSlow);
        // The last screenshot taken, whether or not it matched.
        return shot;
    };

    RECT focusedInk{};
    {
        SCOPED_TRACE("focused, right after start");
        const auto shot = shotWith(kLightGrey, kBlack);
        EXPECT_EQ(shot->At(kInside.x, kInside.y), kLightGrey);
        EXPECT_EQ(shot->At(kLeftEdge.x, kLeftEdge.y), kBlack) << "black outer frame";
        // One pixel right of the black frame, the raised edge shows the highlight colour.
        EXPECT_EQ(shot->At(kLeftEdge.x + 1, kLeftEdge.y), highlight) << "raised edge inside the frame";
        EXPECT_GT(shot->Count(caption, kBlack), 0) << "black caption";
        EXPECT_EQ(shot->Count(caption, kTeal), 0);
        // The rect of caption pixels that differ from the light grey fill. The pressed case
        // compares its own against this one.
        focusedInk = shot->Ink(caption, kLightGrey);
        // 12 to 16 rows for the ink of a 14-pixel font. The 11-pixel default would fall below
        // this.
        EXPECT_GE(focusedInk.bottom - focusedInk.top, 12) << "caption drawn too small for a 14-pixel font";
        EXPECT_LE(focusedInk.bottom - focusedInk.top, 16);
        // Five probe points around the controls must all be the green background.
        for (const POINT p : {POINT{4, 4}, kBackground, POINT{145, 70}, POINT{68, 50}, POINT{145, 2}})
            EXPECT_EQ(shot->At(p.x, p.y), kGreen) << "background at " << p.x << "," << p.y;
    }

    // Moving the focus to the slider takes it off the paste button, which then shows its unfocused
    // look.
    TabTo(kOpacitySlider);
    // The same look is expected with the pointer away and over the button: hovering changes
    // nothing.
    for (const bool pointerOver : {false, true}) {
        SCOPED_TRACE(pointerOver ? "not focused, pointer over it" : "not focused");
        if (pointerOver) {
            const POINT centre = OnScreen(Main(), 74, 22);
            ASSERT_TRUE(MoveMouse(centre.x, centre.y));
            ASSERT_TRUE(app_->WaitForInputHandled(kSlow));
        }
        // Unfocused: white fill and a highlight at the outer edge instead of a black frame.
        const auto shot = shotWith(kWhite, highlight);
        EXPECT_EQ(shot->At(kInside.x, kInside.y), kWhite);
        EXPECT_EQ(shot->At(kLeftEdge.x, kLeftEdge.y), highlight) << "no black frame";
        EXPECT_GT(shot->Count(caption, kTeal), 0) << "teal caption";
        EXPECT_EQ(shot->Count(caption, kBlack), 0);
        EXPECT_EQ(shot->Count(caption, kLightGrey), 0);
    }

    {
        SCOPED_TRACE("pressed");
        SetClipboardBytes("not to be saved");
        // Relies on the loop above ending with pointerOver true. The pointer is still at the
        // button centre (74,22), so this press lands on the button.
        MouseButton(MOUSEEVENTF_LEFTDOWN);  // the pointer is over the button
        ASSERT_TRUE(WaitForFocusOn(kPasteButton)) << "pressing gives the button the focus";
        // Taken while the button is still held down.
        const auto shot = shotWith(kWhite, kBlack);
        // Let go off the button, which then does not click.
        const POINT away = OnScreen(Main(), kBackground.x, kBackground.y);
        ASSERT_TRUE(MoveMouse(away.x, away.y));
        // Released over the background, outside the button, so no click and no save may follow.
        MouseButton(MOUSEEVENTF_LEFTUP);
        ASSERT_TRUE(app_->WaitForInputHandled(kSlow));
        EXPECT_TRUE(FileNamesIn(desktop_).empty()) << "released outside, yet the button clicked";
        // These checks read the shot taken before the release, so they describe the pressed state.
        EXPECT_EQ(shot->At(kInside.x, kInside.y), kWhite) << "white while pressed";
        EXPECT_EQ(shot->At(kLeftEdge.x, kLeftEdge.y), kBlack) << "black outer frame";
        EXPECT_EQ(shot->At(kLeftEdge.x + 1, kLeftEdge.y), shadow) << "one-pixel shadow frame";
        EXPECT_GT(shot->Count(caption, kBlack), 0) << "black caption";
        EXPECT_EQ(shot->Count(caption, kTeal), 0);
        const RECT ink = shot->Ink(caption, kWhite);
        // While pressed, the caption ink starts one pixel right and one pixel down from the
        // focused rect.
        EXPECT_EQ(ink.left, focusedInk.left + 1) << "caption shifted right while pressed";
        EXPECT_EQ(ink.top, focusedInk.top + 1) << "caption shifted down while pressed";
    }
}

// --- keyboard ------------------------------------------------------------------

TEST_F(MainWindowTest, TabAndShiftTabCycleThroughTheControls)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram("mw_tab"));
    struct Step {
        bool shift;
        MainChild focus;
    };
    // Forward Tab goes paste button, slider, 透明度, 定义文件名 and back to paste. Shift+Tab walks the
    // same ring in reverse, starting from the paste button where the forward steps end.
    const Step kSteps[] = {
        {false, kOpacitySlider}, {false, kTransparencyBox}, {false, kDefineNameBox}, {false, kPasteButton},
        {true, kDefineNameBox},  {true, kTransparencyBox},  {true, kOpacitySlider},  {true, kPasteButton},
    };
    for (const Step& step : kSteps) {
        PressKey(VK_TAB, step.shift);
        EXPECT_TRUE(WaitForFocusOn(step.focus))
            << (step.shift ? "Shift+Tab" : "Tab") << " should reach child " << step.focus;
    }
    // Tab reaches the slider although it lies outside the 75-pixel window.
    EXPECT_EQ(WindowRectOf(Main()).bottom - WindowRectOf(Main()).top, 75);
}

namespace {

// One focus target for the parameterised Escape test and the Enter loop.
struct FocusCase {
    const char* label;
    MainChild focus;
};

// gtest prints parameters through this, so failure output names the case by its label.
void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.label; }

// In Tab order from the paste button. The Enter test walks it with one forward Tab per step.
const FocusCase kFocusCases[] = {
    {"PasteButton", kPasteButton},
    {"Slider", kOpacitySlider},
    {"TransparencyBox", kTransparencyBox},
    {"DefineNameBox", kDefineNameBox},
};

// Runs ClosesTheProgramWithExitCodeZero once per kFocusCases entry, with the full fixture.
class MainWindowEsc : public MainWindowTest, public ::testing::WithParamInterface<FocusCase> {};

}  // namespace

TEST_P(MainWindowEsc, ClosesTheProgramWithExitCodeZero)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram("mw_esc"));
    // Escape must end the program whichever control has the focus.
    ASSERT_NO_FATAL_FAILURE(TabTo(GetParam().focus));
    PressKey(VK_ESCAPE);
    // Compared with an engaged 0, so any result other than an exit code of 0 fails.
    EXPECT_EQ(app_->WaitForExit(kSlow), std::optional<DWORD>(0));
}

// The label becomes each instantiation's name, e.g.
// Focus/MainWindowEsc.ClosesTheProgramWithExitCodeZero/Slider.
INSTANTIATE_TEST_SUITE_P(Focus, MainWindowEsc, ::testing::ValuesIn(kFocusCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(MainWindowTest, CloseRequestFromOutsideEndsWithExitCodeZero)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram("mw_wmclose"));
    // Posted, not sent, so the test does not block inside the program's close handling. It waits
    // for the exit instead.
    PostMessageA(Main(), WM_CLOSE, 0, 0);
    EXPECT_EQ(app_->WaitForExit(kSlow), std::optional<DWORD>(0));
}

TEST_F(MainWindowTest, EnterDoesNothingWhateverHasTheFocus)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram("mw_enter"));
    SetClipboardBytes("Enter must not save this");
    const RECT start = WindowRectOf(Main());
    // One program for all four cases. Each TabTo moves one step on from the previous case's focus.
    for (const FocusCase& c : kFocusCases) {
        SCOPED_TRACE(c.label);
        ASSERT_NO_FATAL_FAILURE(TabTo(c.focus));
        PressKey(VK_RETURN);
        // Nothing visible changes after Enter, so this wait is what makes the checks below
        // meaningful.
        ASSERT_TRUE(app_->WaitForInputHandled(kSlow));
        ASSERT_TRUE(app_->Running());
        EXPECT_EQ(FocusOf(app_->Pid()), Child(c.focus));
        EXPECT_TRUE(FileNamesIn(desktop_).empty()) << "a file was saved";
        EXPECT_EQ(TopWindowsOf(app_->Pid()).size(), 1u) << "a window opened";
        EXPECT_FALSE(IsCheckedFromOutside(Child(kDefineNameBox)));
        EXPECT_FALSE(IsCheckedFromOutside(Child(kTransparencyBox)));
        EXPECT_EQ(SliderPos(Child(kOpacitySlider)), 150);
        // The window must neither move nor change height on Enter.
        EXPECT_TRUE(SameRect(WindowRectOf(Main()), start)) << Describe(WindowRectOf(Main()));
    }
}

TEST_F(MainWindowTest, SpaceTogglesTheFocusedCheckBox)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram("mw_space"));
    // 透明度 comes first because it is one Tab nearer the paste button. TabTo then goes one more step
    // to 定义文件名.
    for (const MainChild box : {kTransparencyBox, kDefineNameBox}) {
        SCOPED_TRACE(box == kTransparencyBox ? "透明度" : "定义文件名");
        ASSERT_NO_FATAL_FAILURE(TabTo(box));
        // Two presses per box, checking then unchecking, so each box ends as it began.
        for (const bool checked : {true, false}) {
            PressKey(VK_SPACE);
            EXPECT_TRUE(WaitUntil([&] { return IsCheckedFromOutside(Child(box)) == checked; }, kSlow));
            EXPECT_EQ(FocusOf(app_->Pid()), Child(box));
        }
    }
    // Waits until every queued key has been handled before checking that no file was saved.
    ASSERT_TRUE(app_->WaitForInputHandled(kSlow));
    EXPECT_TRUE(FileNamesIn(desktop_).empty());
}

TEST_F(MainWindowTest, SpaceOnThePasteButtonSavesTheClipboard)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram("mw_space_paste"));
    SetClipboardBytes("空格保存");
    // Space on the focused paste button clicks it. SaveBy then has the watch confirm the bytes
    // saved.
    ASSERT_TRUE(SaveBy("空格保存", [] { PressKey(VK_SPACE); }));
    const std::vector<std::string> files = FileNamesIn(desktop_);
    ASSERT_EQ(files.size(), 1u);
    // ReadFileBytes returns an optional. The comparison fails unless the file exists with exactly
    // these bytes.
    EXPECT_EQ(ReadFileBytes(desktop_ + files[0]), "空格保存");
}

TEST_F(MainWindowTest, FocusReturnsToItsControlWhenTheWindowIsActivatedAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram("mw_refocus"));
    // Tried with two different controls, so that returning to the paste button by default would
    // not pass.
    for (const MainChild target : {kOpacitySlider, kDefineNameBox}) {
        SCOPED_TRACE(target == kOpacitySlider ? "slider" : "定义文件名");
        ASSERT_NO_FATAL_FAILURE(TabTo(target));
        // Lives for one iteration. Bringing it to the front takes activation, and so the focus,
        // away from the program.
        ForeignWindow other;
        ASSERT_TRUE(other.ComeToFront());
        // The focus must first leave the target, or the later wait would pass without any
        // reactivation.
        ASSERT_TRUE(WaitUntil([&] { return FocusOf(app_->Pid()) != Child(target); }, kSlow))
            << "the program kept the focus";

        // A click on the green background activates the window again.
        const POINT back = OnScreen(Main(), kBackground.x, kBackground.y);
        // Clicks the green background rather than a control, so no control is clicked into the
        // focus. It must come back on activation alone.
        ASSERT_TRUE(BringToFrontBy(*app_, Main(), [&] { ClickAt(back.x, back.y); }))
            << "a click on the background did not activate the window; " << InputStateOf(app_->Pid());
        EXPECT_TRUE(WaitForFocusOn(target)) << InputStateOf(app_->Pid());
    }
}

// The checks that input had no effect stand on App::WaitForInputHandled: it
// must not return before the input queued ahead of it has been handled.
TEST_F(MainWindowTest, InputQueuedBeforeTheProofIsHandledWhenItReturns)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram("mw_input_proof"));
    // Empty until the waiter thread stores WaitForInputHandled's result. It is read only after
    // join.
    std::optional<bool> handled;
    std::thread waiter;
    {
        // Stops the thread that owns the main window for the rest of the block. The keys and the
        // proof are queued while it cannot run.
        const ThreadSuspended suspended(GetWindowThreadProcessId(Main(), nullptr));
        ASSERT_TRUE(suspended.Ok());
        // Three Tabs from the paste button: slider, 透明度, then 定义文件名.
        for (int i = 0; i < 3; ++i) PressKey(VK_TAB);  // from the paste button to 定义文件名
        // Started while the program is stopped, so the proof is queued behind the three Tabs.
        waiter = std::thread([&] { handled = app_->WaitForInputHandled(kSlow); });
        EXPECT_TRUE(WaitUntil([&] { return GetUpdateRect(Main(), nullptr, FALSE) != 0; }, kSlow))
            << "the repaint the proof waits for is not seen from outside";
        // Nothing may have been handled while the thread is stopped.
        EXPECT_EQ(FocusOf(app_->Pid()), Child(kPasteButton)) << "a stopped program moved the focus";
    }
    // After the block ends, the program is expected to run on, handle the Tabs, then the proof,
    // letting the waiter return.
    waiter.join();
    EXPECT_EQ(handled, std::optional<bool>(true));
    // If the proof had come back first, the focus would not yet be on the third Tab's target.
    EXPECT_EQ(FocusOf(app_->Pid()), Child(kDefineNameBox)) << "the proof came before the keys were handled";
}

// --- opacity and height --------------------------------------------------------

TEST_F(MainWindowTest, OpensAsALayeredWindowAtAlpha150)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram("mw_alpha"));
    // AlphaOf reads the layered window's opacity, which starts at 150.
    EXPECT_EQ(AlphaOf(Main()), 150);
    // The extended style is written as WS_EX_LAYERED alone; Wine keeps the topmost bit.
    EXPECT_EQ(GetWindowLongPtrA(Main(), GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_TOPMOST), WS_EX_LAYERED);
    // The slider starts at the same value as the alpha, so moving it changes the opacity from a
    // consistent start.
    EXPECT_EQ(SliderPos(Child(kOpacitySlider)), 150) << "slider and opacity start in step";
}

TEST_F(MainWindowTest, TransparencyBoxTogglesTheHeightAlone)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram("mw_height"));
    // Each click on 透明度 switches the height between 130 (expanded) and 75 (collapsed), starting
    // from 75.
    for (const int height : {130, 75, 130, 75}) {
        SCOPED_TRACE(height);
        ClickWindowCentre(Child(kTransparencyBox));
        // ASSERT, because every check below assumes the new height has already been reached.
        ASSERT_TRUE(WaitUntil([&] { return HeightOf(Main()) == height; }, kSlow)) << HeightOf(Main());
        // The height is set before the click's handling ends, so this waits for that handling
        // before the full check.
        ASSERT_TRUE(app_->WaitForInputHandled(kSlow));
        ExpectOnlyTheHeight(height);
        // Checked means expanded: 130 goes with BST_CHECKED and 75 with BST_UNCHECKED.
        EXPECT_EQ(SendMessageA(Child(kTransparencyBox), BM_GETCHECK, 0, 0), height == 130 ? BST_CHECKED : BST_UNCHECKED);
        EXPECT_EQ(AlphaOf(Main()), 150);
        EXPECT_EQ(SliderPos(Child(kOpacitySlider)), 150);
    }
}

TEST_F(MainWindowTest, SliderKeysSetTheOpacityWhileTheWindowIsCollapsed)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram("mw_keys"));
    // One Tab from the paste button reaches the slider even though it lies below the collapsed
    // window.
    PressKey(VK_TAB);
    ASSERT_TRUE(WaitForFocusOn(kOpacitySlider));

    struct Step {
        const char* key;
        WORD vk;
        int position;
    };
    // Arrows move by the line size 20, Page Up and Page Down by the page size 5.
    const Step kSteps[] = {
        {"Right", VK_RIGHT, 170}, {"Right", VK_RIGHT, 190},    {"Left", VK_LEFT, 170},
        {"Down", VK_DOWN, 190},   {"Up", VK_UP, 170},          {"PageUp", VK_PRIOR, 165},
        {"PageUp", VK_PRIOR, 160}, {"PageDown", VK_NEXT, 165}, {"End", VK_END, 255},
        {"Right", VK_RIGHT, 255}, {"PageUp", VK_PRIOR, 250},   {"Home", VK_HOME, 0},
        {"Left", VK_LEFT, 0},     {"PageDown", VK_NEXT, 5},    {"Right", VK_RIGHT, 25},
    };
    // Each step's expected position follows from the previous one. For example, Right from 150
    // gives 170. End then Right stays at 255, and Home then Left stays at 0, so the range clamps
    // at both ends.
    for (const Step& step : kSteps) {
        SCOPED_TRACE(std::string(step.key) + " to " + std::to_string(step.position));
        PressKey(step.vk);
        EXPECT_TRUE(WaitUntil([&] { return SliderPos(Child(kOpacitySlider)) == step.position; }, kSlow))
            << "slider at " << SliderPos(Child(kOpacitySlider));
        // The alpha must follow the slider to the same value, including 0 and 255.
        EXPECT_TRUE(WaitUntil([&] { return AlphaOf(Main()) == step.position; }, kSlow))
            << "alpha " << AlphaOf(Main());
    }
    // The window stays collapsed at 75 the whole time, so the slider works while hidden.
    ExpectOnlyTheHeight(75);
    EXPECT_EQ(FocusOf(app_->Pid()), Child(kOpacitySlider));
    // Still layered after all these changes, with no other extended bits besides topmost.
    EXPECT_EQ(GetWindowLongPtrA(Main(), GWL_EXSTYLE) & ~static_cast<LONG_PTR>(WS_EX_TOPMOST), WS_EX_LAYERED);
}

// --- the settings popup ------------------------------------------------------------

TEST_F(MainWindowTest, RightClickOnTheBackgroundOpensThePopupBesideThePointer)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram("mw_popup"));
    // The background point in screen coordinates. The popup should appear relative to it.
    const POINT at = OnScreen(Main(), kBackground.x, kBackground.y);
    ClickAt(at.x, at.y, true);
    HWND popup = nullptr;
    // The popup's handle is stored inside the wait, so it can be measured once found.
    ASSERT_TRUE(WaitUntil([&] { return (popup = VisiblePopup()) != nullptr; }, kSlow)) << "no popup";

    POINT pointer{};
    GetCursorPos(&pointer);
    EXPECT_EQ(pointer.x, at.x);
    EXPECT_EQ(pointer.y, at.y);
    const RECT r = WindowRectOf(popup);
    // The popup's top-left corner is 3 pixels right of and below the pointer.
    EXPECT_EQ(r.left, at.x + 3);
    EXPECT_EQ(r.top, at.y + 3);

    // Escape closes it and nothing is run.
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return VisiblePopup() == nullptr; }, kSlow));
    ASSERT_TRUE(app_->WaitForInputHandled(kSlow));
    ExpectUntouched();
    EXPECT_TRUE(SameRect(WindowRectOf(Main()), start_)) << "the window moved";

    // The popup can be opened again, and Escape now reaches the window.
    ClickAt(at.x, at.y, true);
    // A second right click must open it again, so the first popup has not left any state stuck.
    ASSERT_TRUE(WaitUntil([&] { return VisiblePopup() != nullptr; }, kSlow)) << "no popup the second time";
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return VisiblePopup() == nullptr; }, kSlow));
    ASSERT_TRUE(app_->WaitForInputHandled(kSlow));
    EXPECT_TRUE(app_->Running());
    // This Escape comes after the popup has closed, so it goes to the main window and ends the
    // program.
    PressKey(VK_ESCAPE);
    EXPECT_EQ(app_->WaitForExit(kSlow), std::optional<DWORD>(0));
}

TEST_F(MainWindowTest, RightClickOnAControlOpensNoPopup)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram("mw_popup_controls"));
    // Expanded, so that the slider can be clicked too.
    ClickWindowCentre(Child(kTransparencyBox));
    // Expanded to 130 so the slider, at rows 77 to 120, is on screen to be clicked.
    ASSERT_TRUE(WaitUntil([&] { return HeightOf(Main()) == 130; }, kSlow));

    // SCOPED_TRACE prints each control by its MainChild number.
    for (const MainChild control : {kDefineNameBox, kTransparencyBox, kOpacitySlider, kPasteButton}) {
        SCOPED_TRACE(control);
        ASSERT_TRUE(ClickWindowCentre(Child(control), true));
        ASSERT_TRUE(app_->WaitForInputHandled(kSlow));
        EXPECT_EQ(VisiblePopup(), nullptr);
        // Closes any popup found so that it does not cover or spoil the next control's click.
        if (VisiblePopup()) {  // one popup must not spoil the next case
            PressKey(VK_ESCAPE);
            WaitUntil([&] { return VisiblePopup() == nullptr; }, kSlow);
        }
    }
    // The window is still expanded, so right-clicking 透明度 did not toggle it.
    EXPECT_EQ(HeightOf(Main()), 130) << "a right click toggles nothing";
    EXPECT_EQ(SliderPos(Child(kOpacitySlider)), 150);
    EXPECT_TRUE(FileNamesIn(desktop_).empty()) << "a right click pressed the paste button";

    // The background of the expanded window still opens it.
    const POINT at = OnScreen(Main(), kBackground.x, kBackground.y);
    ClickAt(at.x, at.y, true);
    EXPECT_TRUE(WaitUntil([&] { return VisiblePopup() != nullptr; }, kSlow));
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return VisiblePopup() == nullptr; }, kSlow));
}

// --- menu commands from outside ---------------------------------------------------

namespace {

// What a posted WM_COMMAND id is expected to do.
enum class Command { DoesNothing, OpensSettings, SavesEveryCopy };

// One menu command id and its expected effect. The label becomes the instantiation name.
struct CommandCase {
    const char* label;
    WORD id;
    Command does;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.label; }

// Runs OnlyTheParameterSettingsItemOpensTheSettings once per CommandCase.
class MainWindowCommand : public MainWindowTest, public ::testing::WithParamInterface<CommandCase> {};

}  // namespace

TEST_P(MainWindowCommand, OnlyTheParameterSettingsItemOpensTheSettings)
{
    ASSERT_NO_FATAL_FAILURE(StartProgram("mw_command"));
    // A high word of 0 in wParam marks the command as coming from a menu, as the popup's items do.
    PostMessageA(Main(), WM_COMMAND, MAKEWPARAM(GetParam().id, 0), 0);
    // The cases that open no window are judged by Set.dat and by the state left behind.
    if (GetParam().does != Command::OpensSettings) {
        // Handled once a message posted behind it has been taken.
        ASSERT_TRUE(app_->WaitForMessageLoop(kSlow));
        // Set.dat in the program folder is where the 复制即保存 setting is written. None should exist
        // after DoesNothing.
        const std::optional<Bytes> setDat = ReadFileBytes(folder_ + "\\Set.dat");
        if (GetParam().does == Command::DoesNothing) {
            // The dereference in the message runs only when the check fails, that is when a file
            // exists.
            EXPECT_FALSE(setDat.has_value()) << *setDat;
            ExpectUntouched();
            return;
        }
        // The popup's 复制即保存: kept, and the next copy is saved.
        EXPECT_EQ(setDat, Bytes("[Set]\r\nSaveEveryCopy=1\r\n"));
        // A new copy after the setting is on must be saved without any click.
        ASSERT_TRUE(PutTextOnClipboard("命令打开 on by command"));
        // Exactly one file, the copy made just now.
        EXPECT_TRUE(WaitUntil([&] { return FileNamesIn(desktop_).size() == 1; }, kSlow)) << "the copy was not saved";
        EXPECT_TRUE(app_->Running());
        return;
    }
    HWND settings = nullptr;
    // OpensSettings: the settings window must appear, found by its class and title.
    ASSERT_TRUE(WaitUntil([&] { return (settings = SettingsWindow()) != nullptr; }, kSlow));
    // While the settings window is open, the main window is disabled, like a modal dialog's owner.
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowEnabled(Main()); }, kSlow));
    PostMessageA(settings, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(settings); }, kSlow));
    // Closing settings must enable the main window again, or ExpectUntouched fails.
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(Main()) != 0; }, kSlow));
    ASSERT_TRUE(app_->WaitForInputHandled(kSlow));
    ExpectUntouched();
}

// 20000 and the unknown ids 20005 and 30000 must do nothing. Only 20001 opens the settings and
// only 20002 turns on saving every copy.
INSTANTIATE_TEST_SUITE_P(Id, MainWindowCommand,
                         ::testing::Values(CommandCase{"SettingsMenu20000", 20000, Command::DoesNothing},
                                           CommandCase{"ParameterSettings20001", 20001, Command::OpensSettings},
                                           CommandCase{"SaveEveryCopy20002", 20002, Command::SavesEveryCopy},
                                           CommandCase{"Unknown20005", 20005, Command::DoesNothing},
                                           CommandCase{"Unknown30000", 30000, Command::DoesNothing}),
                         [](const auto& info) { return std::string(info.param.label); });

// --- dragging ---------------------------------------------------------------------

namespace {

// The single effect a drag from DragCase::start is expected to have.
enum class DragEffect { MovesWindow, TogglesBox, SavesClipboard };

// A drag starts at start in client coordinates and moves by the offset in by.
struct DragCase {
    const char* label;
    POINT start;  // client coordinates
    POINT by;
    DragEffect effect;
};

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.label; }

class MainWindowDrag : public MainWindowTest, public ::testing::WithParamInterface<DragCase> {};

}  // namespace

TEST_P(MainWindowDrag, MovesOnlyFromTheBackground)
{
    // Parameter for this instantiation. The branches below pick the check that fits its effect.
    const DragCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(StartProgram("mw_drag"));
    SetClipboardBytes("拖动");
    const RECT before = WindowRectOf(Main());
    bool dragged = false;
    // dragged records whether Drag reported the drag as handled. It is checked after every branch.
    const auto drag = [&] { dragged = Drag(*app_, OnScreen(Main(), c.start.x, c.start.y), c.by.x, c.by.y); };

    // Only a drag from the background moves the window, by exactly the drag offset.
    if (c.effect == DragEffect::MovesWindow) {
        drag();
        // For example, with the expected start (885,502)-(1035,577) and a Background drag by
        // (120,80), the window should end at (1005,582)-(1155,657).
        const RECT want{before.left + c.by.x, before.top + c.by.y, before.right + c.by.x, before.bottom + c.by.y};
        EXPECT_TRUE(WaitUntil([&] { return SameRect(WindowRectOf(Main()), want); }, kSlow))
            << Describe(WindowRectOf(Main())) << " instead of " << Describe(want);
    } else if (c.effect == DragEffect::TogglesBox) {
        drag();
        EXPECT_TRUE(WaitUntil([&] { return IsCheckedFromOutside(Child(kDefineNameBox)); }, kSlow));
    } else {
        // The paste-button drag runs inside SaveBy, so the watch judges the save it causes.
        EXPECT_TRUE(SaveBy("拖动", drag)) << "the button was not clicked";
    }
    // Checked for all three effects.
    EXPECT_TRUE(dragged) << "the drag was not handled";
    // Each case checks that the other two effects did not happen: no move, no box toggled, no file
    // saved.
    if (c.effect != DragEffect::MovesWindow) {
        EXPECT_TRUE(SameRect(WindowRectOf(Main()), before)) << Describe(WindowRectOf(Main()));
    }
    if (c.effect != DragEffect::TogglesBox) {
        EXPECT_FALSE(IsCheckedFromOutside(Child(kDefineNameBox)));
    }
    // The desktop was emptied at start, so any file here came from this drag.
    if (c.effect != DragEffect::SavesClipboard) {
        EXPECT_TRUE(FileNamesIn(desktop_).empty());
    }
    EXPECT_TRUE(app_->Running());
}

// Drags on a control stay inside it, so that letting go is a click.
INSTANTIATE_TEST_SUITE_P(
    From, MainWindowDrag,
    ::testing::Values(DragCase{"Background", kBackground, {120, 80}, DragEffect::MovesWindow},
                      DragCase{"BackgroundUpLeft", {145, 70}, {-200, -150}, DragEffect::MovesWindow},
                      DragCase{"DefineNameBox", {80, 51}, {60, 4}, DragEffect::TogglesBox},
                      DragCase{"PasteButton", {20, 14}, {100, 18}, DragEffect::SavesClipboard}),
    [](const auto& info) { return std::string(info.param.label); });
