// The windows at the display scales people run: 100 %, 125 %, 150 % and
// 200 %. Each program here starts with the system DPI set for it (Wine reads
// LogPixels when a process starts, and draws nothing stretched): its windows
// and controls must be the 96-DPI layout scaled with MulDiv, its fonts made
// at the scaled heights, and each control's text must fit on one line inside
// the control. A window moved to a monitor of another DPI (WM_DPICHANGED,
// sent here, since Wine has one DPI for all monitors) must follow without
// keeping the fonts of the DPI it left.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/font_report.h"
#include "tests/e2e/in_program_reader.h"
#include "tests/e2e/harness.h"

#include <commctrl.h>

using namespace e2e;

namespace {

constexpr DWORD kSlow = 10000;
constexpr COLORREF kGreen = RGB(0, 128, 0);

int Scaled(int value, UINT dpi) { return MulDiv(value, static_cast<int>(dpi), 96); }

std::string Describe(const RECT& r)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
    return text;
}

// How a control lays out its text, for the room it leaves.
enum class TextRoom { None, CheckBox, SelfDrawnButton, PushButton, Label, GroupBox, DropDownList };

constexpr int kStockFont = 0;  // the stock DEFAULT_GUI_FONT's height
constexpr int kNoFont = 1;     // a slider keeps no font

// A control of a layout at 96 DPI, its font's height there and how it holds
// its text.
struct ControlAt96 {
    const char* label;
    int left, top, width, height;
    int fontHeight;
    TextRoom room;
};

// The main window's and the settings window's children, top of the z-order first.
const ControlAt96 kMainControls[] = {
    {"定义文件名", 72, 39, 80, 24, -12, TextRoom::CheckBox},
    {"透明度", 8, 40, 56, 24, -12, TextRoom::CheckBox},
    {"slider", 2, 77, 144, 43, kNoFont, TextRoom::None},
    {"粘贴至文本文件", 12, 6, 124, 32, -14, TextRoom::SelfDrawnButton},
};
const ControlAt96 kSettingsControls[] = {
    {"placeholder", 48, 72, 32, 24, kStockFont, TextRoom::None},
    {"BY label", 288, 96, 96, 16, kStockFont, TextRoom::Label},
    {"保存设置", 152, 64, 80, 24, kStockFont, TextRoom::PushButton},
    {"浏览...", 320, 15, 64, 32, kStockFont, TextRoom::PushButton},
    {"folder box", 61, 16, 259, 32, kStockFont, TextRoom::None},  // a path scrolls in it
    {"选择路径", 8, 16, 56, 32, kStockFont, TextRoom::Label},
    {"shortest-text box", 152, 254, 56, 24, kStockFont, TextRoom::None},
    {"最短字数", 16, 254, 136, 24, kStockFont, TextRoom::Label},
    {"program list box", 152, 222, 224, 24, kStockFont, TextRoom::None},  // a long list scrolls in it
    {"不保存这些程序的复制", 16, 222, 136, 24, kStockFont, TextRoom::Label},
    {"换行符", 232, 190, 40, 24, kStockFont, TextRoom::Label},
    {"line-end list", 272, 190, 104, 24, kStockFont, TextRoom::DropDownList},
    {"文件编码", 16, 190, 56, 24, kStockFont, TextRoom::Label},
    {"encoding list", 72, 190, 149, 24, kStockFont, TextRoom::DropDownList},
    {"快捷键", 16, 158, 45, 24, kStockFont, TextRoom::Label},
    {"hot-key box", 61, 158, 160, 24, kStockFont, TextRoom::None},
    {"hot-key note", 232, 158, 144, 24, kStockFont, TextRoom::Label},
    {"how they are kept", 16, 134, 360, 16, kStockFont, TextRoom::Label},
    {"其他设置", 8, 118, 376, 176, kStockFont, TextRoom::GroupBox},
};
constexpr SIZE kMainSize{150, 75};
constexpr SIZE kSettingsSize{397, 337};
constexpr int kExpandedHeight = 130;

// The input box's font: 9 points of 微软雅黑.
int InputBoxFontHeight(UINT dpi) { return -MulDiv(9, static_cast<int>(dpi), 72); }

// The stock font's height in a process started at 96 DPI, as this one is.
int StockFontHeight()
{
    LOGFONTA lf{};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    return lf.lfHeight;
}

// `text` in `font` as a control measures it.
SIZE TextExtent(const LOGFONTA& font, const Bytes& text, int* lineHeight = nullptr)
{
    const HFONT made = CreateFontIndirectA(&font);
    const HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, made);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &size);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    if (lineHeight) *lineHeight = metrics.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    DeleteObject(made);
    return size;
}

// The items of a drop-down list of the program.
std::vector<Bytes> ItemsOf(HWND list)
{
    const std::vector<Bytes> items = ItemsOfList(list);
    EXPECT_EQ(items.size(), 3u) << "the items cannot be read";
    return items;
}

// The width a control leaves its text at `dpi`: a check box's glyph and the
// gap after it, a button's frame and edges.
int RoomForText(TextRoom room, int width, UINT dpi, const LOGFONTA& font)
{
    switch (room) {
    case TextRoom::CheckBox:
        // The glyph (12 pixels and a line at 96 DPI), then half a digit's width.
        return width - (12 * static_cast<int>(dpi) / 96 + 1) - TextExtent(font, "0").cx / 2;
    case TextRoom::SelfDrawnButton:
        return width - 2 * 3 * Scaled(1, dpi);  // the focus frame and the two edge lines on each side
    case TextRoom::PushButton:
        return width - 2 * Scaled(3, dpi);
    case TextRoom::GroupBox:
        return width - 2 * Scaled(9, dpi);  // the title sits inside the frame's corners
    case TextRoom::DropDownList:
        // The arrow button, and the field's edges and margins.
        return width - Scaled(GetSystemMetrics(SM_CXVSCROLL), dpi) - 2 * Scaled(3, dpi);
    default:
        return width;
    }
}

// The window's icons are of the sizes the system asks for at `dpi`.
void ExpectIconsFor(const FontReport& report, UINT dpi)
{
    const int big = Scaled(32, dpi), small = Scaled(16, dpi);
    EXPECT_TRUE(report.bigIcon.cx == big && report.bigIcon.cy == big)
        << "large icon " << report.bigIcon.cx << "x" << report.bigIcon.cy << ", not " << big;
    EXPECT_TRUE(report.smallIcon.cx == small && report.smallIcon.cy == small)
        << "small icon " << report.smallIcon.cx << "x" << report.smallIcon.cy << ", not " << small;
}

// The window's children, their places and fonts are those of `layout` at `dpi`.
void ExpectControlsAt(HWND window, const FontReport& report, const ControlAt96* layout, std::size_t count, UINT dpi)
{
    const std::vector<HWND> children = ChildrenOf(window);
    ASSERT_EQ(children.size(), count);
    ASSERT_EQ(report.controlCount, static_cast<int>(count));
    for (std::size_t i = 0; i < count; ++i) {
        const ControlAt96& c = layout[i];
        SCOPED_TRACE(c.label);
        // Each edge is scaled, so that controls that meet at 96 DPI meet at every scale.
        const RECT expected{Scaled(c.left, dpi), Scaled(c.top, dpi), Scaled(c.left + c.width, dpi),
                            Scaled(c.top + c.height, dpi)};
        const RECT actual = RectInClient(children[i], window);
        // A drop-down list's field is as high as its font makes it, within its row.
        const bool field = c.room == TextRoom::DropDownList;
        const RECT row{expected.left, expected.top, expected.right, field ? actual.bottom : expected.bottom};
        EXPECT_TRUE(SameRect(actual, row) && actual.bottom <= expected.bottom)
            << Describe(actual) << " instead of " << Describe(expected);

        const ControlFont& font = report.controls[i];
        ASSERT_EQ(font.control, reinterpret_cast<ULONG_PTR>(children[i]));
        if (c.fontHeight == kNoFont) continue;
        ASSERT_TRUE(font.hasFont) << "no font";
        EXPECT_EQ(font.font.lfHeight, Scaled(c.fontHeight == kStockFont ? StockFontHeight() : c.fontHeight, dpi));
        if (c.room == TextRoom::None) continue;
        int lineHeight = 0;
        const int width = actual.right - actual.left;
        for (const Bytes& shown : field ? ItemsOf(children[i]) : std::vector<Bytes>{TextOf(children[i])}) {
            const SIZE text = TextExtent(font.font, shown, &lineHeight);
            EXPECT_LE(text.cx, RoomForText(c.room, width, dpi, font.font))
                << "\"" << shown << "\" is " << text.cx << " pixels wide in a control " << width << " wide";
        }
        EXPECT_LE(lineHeight, actual.bottom - actual.top) << "a line of text is taller than the control";
    }
}

// Every visible control lies inside the window's client area, and none
// overlaps another: a group box holds whole each control that overlaps it,
// and a label may reach under its neighbour only where its text has ended.
void ExpectInsideAndApart(HWND window, const FontReport& report)
{
    RECT client{};
    GetClientRect(window, &client);
    const std::vector<HWND> children = ChildrenOf(window);
    ASSERT_EQ(static_cast<int>(children.size()), report.controlCount);
    // A label with the program's one label style (1) is a group's frame.
    const auto isGroup = [&](std::size_t i) {
        return ClassOf(children[i]) == "ClipToTextLabel" && (StyleOf(children[i]) & 0xFFFF) == 1;
    };
    // Where a control's ink may end: a label's text, else its whole width.
    const auto inkRight = [&](std::size_t i) {
        const RECT r = RectInClient(children[i], window);
        if (ClassOf(children[i]) != "ClipToTextLabel") return r.right;
        return r.left + TextExtent(report.controls[i].font, TextOf(children[i])).cx;
    };
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (!IsWindowVisible(children[i])) continue;
        const RECT a = RectInClient(children[i], window);
        EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= client.right && a.bottom <= client.bottom)
            << "\"" << TextOf(children[i]) << "\" at " << Describe(a) << " outside " << Describe(client);
        for (std::size_t j = i + 1; j < children.size(); ++j) {
            if (!IsWindowVisible(children[j])) continue;
            const RECT b = RectInClient(children[j], window);
            RECT both{};
            if (!IntersectRect(&both, &a, &b)) continue;
            const bool held = (isGroup(i) && EqualRect(&both, &b)) || (isGroup(j) && EqualRect(&both, &a));
            const bool textClear = inkRight(i) <= b.left || inkRight(j) <= a.left;
            EXPECT_TRUE(held || (!isGroup(i) && !isGroup(j) && textClear))
                << "\"" << TextOf(children[i]) << "\" " << Describe(a) << " and \"" << TextOf(children[j]) << "\" "
                << Describe(b) << " overlap";
        }
    }
}

// A check box's text as the screen shows it: beside its glyph on one line,
// within the box, white on green.
void ExpectCheckBoxOnOneLine(HWND main, HWND box, const FontReport& report, int index)
{
    int lineHeight = 0;
    TextExtent(report.controls[index].font, TextOf(box), &lineHeight);
    const RECT place = RectInClient(box, main);
    const RECT ink = ScreenShot(main).Ink(place, kGreen);
    EXPECT_LE(ink.bottom - ink.top, lineHeight) << TextOf(box) << ": ink " << Describe(ink) << " is more than a line";
    EXPECT_LT(ink.right, place.right) << TextOf(box) << ": the text runs to the box's edge, " << Describe(ink);
}

class ScaledProgram : public ::testing::TestWithParam<UINT> {
protected:
    void Start(const std::string& name, UINT dpi)
    {
        dpi_ = std::make_unique<DisplayDpi>(dpi);
        desktop_ = DesktopFolder();
        EmptyFolder(desktop_);
        app_ = std::make_unique<App>(FreshProgramFolder(name));
        reader_ = std::make_unique<FontReader>(GetWindowThreadProcessId(app_->Main(), nullptr));
        ASSERT_TRUE(reader_->Hooked()) << "the font reader could not be hooked into the program";
    }

    const FontReport& Fonts(HWND window) const
    {
        const FontReport* report = reader_->Read(window);
        if (!report) throw std::runtime_error("the window does not answer the font reader");
        return *report;
    }

    // Opens the input box: ticks 定义文件名 and posts a click on the paste button.
    HWND OpenInputBox() const
    {
        SendMessageA(app_->DefineNameBox(), BM_SETCHECK, BST_CHECKED, 0);
        PostMessageA(app_->PasteButton(), BM_CLICK, 0, 0);
        return WaitForTopWindow(app_->Pid(), "#32770", kInputBoxTitle, kSlow);
    }

    std::unique_ptr<DisplayDpi> dpi_;  // first made, last undone
    std::string desktop_;
    std::unique_ptr<App> app_;
    std::unique_ptr<FontReader> reader_;
};

std::string DpiName(const ::testing::TestParamInfo<UINT>& info) { return "Dpi" + std::to_string(info.param); }

}  // namespace

// --- what the program file declares ------------------------------------------

// Wine treats every program as per-monitor aware, so only the manifest can
// show what Windows will do: per-monitor v2 from Windows 10 1703, per-monitor
// on older 10 and 8.1 (dpiAware true/pm), the system DPI on 7. Windows
// ignores an element outside its namespace.
class DpiManifest : public ::testing::TestWithParam<ProgramFile> {};

TEST_P(DpiManifest, DeclaresPerMonitorAwareness)
{
    const std::string exe = GetParam().path();
    const HMODULE module = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) GTEST_SKIP() << exe << " is not built (scripts/test.sh builds it)";
    const HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
    const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const std::string manifest =
        loaded ? std::string(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, found)) : "";
    FreeLibrary(module);
    const std::size_t settings = manifest.find("<windowsSettings>");
    ASSERT_NE(settings, std::string::npos) << "no windowsSettings in the manifest";
    const std::size_t settingsEnd = manifest.find("</windowsSettings>", settings);
    for (const char* element :
         {"<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2, PerMonitor</dpiAwareness>",
          "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>"}) {
        const std::size_t at = manifest.find(element, settings);
        EXPECT_TRUE(at != std::string::npos && at < settingsEnd) << "no " << element << " in windowsSettings";
    }
}

const ProgramFile kProgramFiles[] = {
    {"TestedBuild", [] { return OwnFolder() + "\\ClipToText.exe"; }},
    {"Product32", Product32Path},
};
INSTANTIATE_TEST_SUITE_P(Files, DpiManifest, ::testing::ValuesIn(kProgramFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// --- every window at every scale ------------------------------------------------

using ScaledLayout = ScaledProgram;

TEST_P(ScaledLayout, MainWindowIsTheLayoutScaledWithEveryTextOnOneLine)
{
    const UINT dpi = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start("dpi_main", dpi));
    const RECT r = WindowRectOf(app_->Main());
    EXPECT_EQ(r.right - r.left, Scaled(kMainSize.cx, dpi));
    EXPECT_EQ(r.bottom - r.top, Scaled(kMainSize.cy, dpi));
    const FontReport& report = Fonts(app_->Main());
    ExpectControlsAt(app_->Main(), report, kMainControls, std::size(kMainControls), dpi);
    ExpectCheckBoxOnOneLine(app_->Main(), app_->DefineNameBox(), report, 0);
    ExpectCheckBoxOnOneLine(app_->Main(), app_->TransparencyBox(), report, 1);
    ExpectIconsFor(report, dpi);

    // With 透明度 ticked the window is tall enough to show the whole slider.
    SendMessageA(app_->TransparencyBox(), BM_CLICK, 0, 0);
    const RECT expanded = WindowRectOf(app_->Main());
    EXPECT_EQ(expanded.bottom - expanded.top, Scaled(kExpandedHeight, dpi));
    EXPECT_LE(RectInClient(app_->OpacitySlider(), app_->Main()).bottom, expanded.bottom - expanded.top);
}

TEST_P(ScaledLayout, SettingsWindowIsTheLayoutScaledWithEveryTextOnOneLine)
{
    const UINT dpi = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start("dpi_settings", dpi));
    const HWND settings = app_->OpenSettings(kSlow);
    ASSERT_TRUE(settings) << "the settings window did not appear";
    const RECT r = WindowRectOf(settings);
    EXPECT_EQ(r.right - r.left, Scaled(kSettingsSize.cx, dpi));
    EXPECT_EQ(r.bottom - r.top, Scaled(kSettingsSize.cy, dpi));
    const FontReport& report = Fonts(settings);
    ExpectControlsAt(settings, report, kSettingsControls, std::size(kSettingsControls), dpi);
    ExpectInsideAndApart(settings, report);
    ExpectIconsFor(report, dpi);
}

TEST_P(ScaledLayout, InputBoxFontIsScaledAndItsButtonsHoldTheirText)
{
    const UINT dpi = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start("dpi_input", dpi));
    const HWND box = OpenInputBox();
    ASSERT_TRUE(box) << "the input box did not appear";
    const FontReport& report = Fonts(box);
    ASSERT_TRUE(report.windowFont.hasFont);
    EXPECT_EQ(report.windowFont.font.lfHeight, InputBoxFontHeight(dpi));
    RECT client{};
    GetClientRect(box, &client);
    for (int i = 0; i < report.controlCount; ++i) {
        const HWND control = reinterpret_cast<HWND>(report.controls[i].control);
        SCOPED_TRACE(TextOf(control));
        EXPECT_EQ(report.controls[i].font.lfHeight, InputBoxFontHeight(dpi));
        const RECT place = RectInClient(control, box);
        EXPECT_TRUE(place.left >= 0 && place.top >= 0 && place.right <= client.right && place.bottom <= client.bottom)
            << Describe(place) << " outside the client area " << Describe(client);
        if (ClassOf(control) != "Button") continue;
        int lineHeight = 0;
        const SIZE text = TextExtent(report.controls[i].font, TextOf(control), &lineHeight);
        EXPECT_LE(text.cx, place.right - place.left - 2 * Scaled(3, dpi));
        EXPECT_LE(lineHeight, place.bottom - place.top);
    }
    PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }, kSlow));
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledLayout, ::testing::Values(96u, 120u, 144u, 192u), DpiName);

// --- moving between monitors ------------------------------------------------

// The window follows a change to each DPI and back, and is drawn at its new
// size; after many, the program holds no more fonts than after the first round.
class DpiChange : public ScaledProgram {
protected:
    // Once the program has drawn what the change left to draw, the client
    // area's bottom corners, where no control lies, show `background`: a
    // window that grew without being drawn again shows nothing there.
    // The window's painting reaches the X server when Wine flushes the
    // window's surface, a moment after the window is valid again: the corners
    // are waited for, and a window never drawn there fails at the time-out.
    static void ExpectCornersDrawn(HWND window, COLORREF background)
    {
        EXPECT_TRUE(WaitUntil([&] { return !GetUpdateRect(window, nullptr, FALSE); }, kSlow)) << "never drawn";
        const auto cornersDrawn = [&] {
            const ScreenShot shot(window);
            return shot.At(1, shot.Height() - 2) == background && shot.At(shot.Width() - 2, shot.Height() - 2) == background;
        };
        if (WaitUntil(cornersDrawn, kSlow)) return;
        const ScreenShot shot(window);
        for (const int x : {1, shot.Width() - 2}) {
            EXPECT_EQ(shot.At(x, shot.Height() - 2), background)
                << "at (" << x << "," << shot.Height() - 2 << ") of " << shot.Width() << " x " << shot.Height();
        }
    }

    // Moves `window` to `dpi` with a suggested rectangle of `size` at (100, 120);
    // the window takes it.
    const FontReport& MoveTo(HWND window, UINT dpi, SIZE size)
    {
        const RECT suggested{100, 120, 100 + size.cx, 120 + size.cy};
        const FontReport* report = reader_->MoveToDpi(window, dpi, suggested);
        if (!report) throw std::runtime_error("the window does not answer the font reader");
        const RECT r = WindowRectOf(window);
        EXPECT_TRUE(SameRect(r, suggested)) << Describe(r) << " instead of the suggested " << Describe(suggested);
        return *report;
    }
};

TEST_P(DpiChange, MainAndSettingsWindowsFollowAndFreeTheirOldFonts)
{
    const UINT dpi = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start("dpi_change", 96));
    const HWND settings = app_->OpenSettings(kSlow);
    ASSERT_TRUE(settings) << "the settings window did not appear";
    struct Window {
        HWND hwnd;
        const ControlAt96* layout;
        std::size_t count;
        SIZE size;
    };
    const Window windows[] = {{app_->Main(), kMainControls, std::size(kMainControls), kMainSize},
                              {settings, kSettingsControls, std::size(kSettingsControls), kSettingsSize}};
    int afterFirstRound = 0;
    for (int round = 0; round < 20; ++round) {
        for (const Window& w : windows) {
            for (UINT to : {dpi, 96u}) {
                const FontReport& report =
                    MoveTo(w.hwnd, to, {Scaled(w.size.cx, to), Scaled(w.size.cy, to)});
                if (round > 0) continue;
                ExpectControlsAt(w.hwnd, report, w.layout, w.count, to);
                ExpectIconsFor(report, to);
                if (w.hwnd == app_->Main()) ExpectCornersDrawn(w.hwnd, kGreen);
            }
        }
        if (round == 0) afterFirstRound = Fonts(app_->Main()).fontHandles;
    }
    EXPECT_GT(afterFirstRound, 0);
    EXPECT_LE(Fonts(app_->Main()).fontHandles, afterFirstRound) << "fonts of earlier DPIs are left behind";
}

TEST_P(DpiChange, InputBoxFollowsAndFreesItsOldFonts)
{
    const UINT dpi = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start("dpi_change_input", 96));
    const HWND box = OpenInputBox();
    ASSERT_TRUE(box) << "the input box did not appear";
    const std::vector<HWND> items = ChildrenOf(box);
    std::vector<RECT> at96;
    for (HWND item : items) at96.push_back(RectInClient(item, box));
    const RECT outer = WindowRectOf(box);
    const SIZE size96{outer.right - outer.left, outer.bottom - outer.top};

    int afterFirstRound = 0;
    for (int round = 0; round < 20; ++round) {
        for (UINT to : {dpi, 96u}) {
            const FontReport& report = MoveTo(box, to, {MulDiv(size96.cx, to, 96), MulDiv(size96.cy, to, 96)});
            if (round > 0) continue;
            for (std::size_t i = 0; i < items.size(); ++i) {
                SCOPED_TRACE(TextOf(items[i]));
                const RECT expected{MulDiv(at96[i].left, to, 96), MulDiv(at96[i].top, to, 96),
                                    MulDiv(at96[i].left, to, 96) + MulDiv(at96[i].right - at96[i].left, to, 96),
                                    MulDiv(at96[i].top, to, 96) + MulDiv(at96[i].bottom - at96[i].top, to, 96)};
                const RECT actual = RectInClient(items[i], box);
                EXPECT_TRUE(SameRect(actual, expected)) << Describe(actual) << " instead of " << Describe(expected);
                EXPECT_EQ(report.controls[i].font.lfHeight, InputBoxFontHeight(to));
            }
            ExpectCornersDrawn(box, GetSysColor(COLOR_BTNFACE));
        }
        if (round == 0) afterFirstRound = Fonts(box).fontHandles;
    }
    EXPECT_LE(Fonts(box).fontHandles, afterFirstRound) << "fonts of earlier DPIs are left behind";
    PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(box); }, kSlow));
    EXPECT_TRUE(app_->WaitForMessageLoop(kSlow));
}

// A save that fails beside a window moved to another scale tells it in a
// notice of that scale: fonts, padding and wrapping width all follow, so the
// notice grows by the scale's factor.
TEST_P(DpiChange, NoticeTakesTheScaleOfTheWindowItIsShownBeside)
{
    const UINT dpi = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start("dpi_notice", 96));
    // A typed name with a colon is refused: a notice, and no file.
    auto noticeSize = [&] {
        const HWND box = OpenInputBox();
        if (!box) throw std::runtime_error("no input box");
        SetTextOf(GetDlgItem(box, 301), "a:b");
        PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        HWND notice = nullptr;
        WaitUntil([&] {
            const std::vector<HWND> shown = NoticesOf(app_->Pid());
            return (notice = shown.empty() ? nullptr : shown.front()) != nullptr;
        }, kSlow);
        if (!notice) throw std::runtime_error("no notice");
        const RECT r = WindowRectOf(notice);
        PostMessageA(notice, WM_LBUTTONDOWN, 0, 0);  // a click sends it away
        WaitUntil([&] { return NoticesOf(app_->Pid()).empty(); }, kSlow);
        return SIZE{r.right - r.left, r.bottom - r.top};
    };
    const SIZE at96 = noticeSize();
    MoveTo(app_->Main(), dpi, {Scaled(kMainSize.cx, dpi), Scaled(kMainSize.cy, dpi)});
    const SIZE scaled = noticeSize();
    const double factor = dpi / 96.0;
    // Text does not scale to the pixel: each side within 8 % of the factor.
    EXPECT_NEAR(scaled.cx, at96.cx * factor, at96.cx * factor * 0.08) << at96.cx << " x " << at96.cy << " at 96 DPI";
    EXPECT_NEAR(scaled.cy, at96.cy * factor, at96.cy * factor * 0.08) << at96.cx << " x " << at96.cy << " at 96 DPI";
    EXPECT_TRUE(FileNamesIn(desktop_).empty());
}

INSTANTIATE_TEST_SUITE_P(Scales, DpiChange, ::testing::Values(120u, 144u, 192u), DpiName);

// --- using it at 150 % ------------------------------------------------------

class ScaledUse : public ScaledProgram {};

// Real clicks land where the scaled controls are drawn: a click saves, 透明度
// shows the slider, a click in the slider's channel changes the opacity, a
// right-click on the background opens the popup and a drag on it moves the
// window.
TEST_F(ScaledUse, AtOneAndAHalfEveryPartStillWorks)
{
    constexpr UINT dpi = 144;
    ASSERT_NO_FATAL_FAILURE(Start("dpi_use", dpi));
    const HWND main = app_->Main();

    SetClipboardBytes("高分辨率保存");
    ASSERT_TRUE(app_->Save("高分辨率保存", [&] {
        ClickWindowCentre(app_->PasteButton());
        return WaitUntil([&] { return !FileNamesIn(desktop_).empty(); }, kSlow) && app_->WaitForMessageLoop(kSlow);
    })) << "a click on the paste button saved nothing";
    EXPECT_EQ(FileNamesIn(desktop_).size(), 1u);

    ClickWindowCentre(app_->TransparencyBox());
    ASSERT_TRUE(WaitUntil([&] { return WindowRectOf(main).bottom - WindowRectOf(main).top == Scaled(130, dpi); }, kSlow))
        << "透明度 did not show the slider";

    const RECT slider = WindowRectOf(app_->OpacitySlider());
    ClickAt(slider.right - Scaled(8, dpi), (slider.top + slider.bottom) / 2);
    EXPECT_TRUE(WaitUntil([&] { return AlphaOf(main) > 150; }, kSlow))
        << "a click right of the thumb left the opacity at " << AlphaOf(main);

    const POINT background = OnScreen(main, Scaled(4, dpi), Scaled(70, dpi));
    ClickAt(background.x, background.y, true);
    ASSERT_TRUE(WaitUntil([&] { return !TopWindowsOf(app_->Pid(), "#32768").empty(); }, kSlow)) << "no popup";
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return TopWindowsOf(app_->Pid(), "#32768").empty(); }, kSlow));

    const RECT before = WindowRectOf(main);
    EXPECT_TRUE(Drag(*app_, background, 60, 40)) << "a press on the background did not take hold of the pointer";
    EXPECT_TRUE(WaitUntil([&] {
        const RECT r = WindowRectOf(main);
        return r.left == before.left + 60 && r.top == before.top + 40;
    }, kSlow)) << "the drag moved the window from " << Describe(before) << " to " << Describe(WindowRectOf(main));
}
