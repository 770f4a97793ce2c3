// What a user sees that no window message tells: the colours of the check
// boxes and of the settings window, and the text of the popup menu's item.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/popup_picture.h"

using namespace e2e;

namespace {

constexpr DWORD kSlow = 10000;
constexpr COLORREF kGreen = RGB(0, 128, 0), kWhite = RGB(255, 255, 255);
constexpr POINT kBackground{4, 70};  // green, clear of every control

// The most frequent colours of a picture, for a failure message.
std::string Colours(const ScreenShot& shot)
{
    std::map<COLORREF, int> counts;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x) ++counts[shot.At(x, y)];
    std::vector<std::pair<int, COLORREF>> byCount;
    for (const auto& [colour, n] : counts) byCount.emplace_back(n, colour);
    std::sort(byCount.rbegin(), byCount.rend());
    std::ostringstream text;
    text << shot.Width() << "x" << shot.Height() << ":" << std::hex;
    for (std::size_t i = 0; i < byCount.size() && i < 8; ++i)
        text << " " << byCount[i].second << "*" << std::dec << byCount[i].first << std::hex;
    return text.str();
}

// White over green, or a smoothed edge between the two.
bool IsWhiteOnGreen(COLORREF c)
{
    return GetRValue(c) == GetBValue(c) && GetGValue(c) >= 128 && GetGValue(c) >= GetRValue(c);
}

bool IsNearlyWhite(COLORREF c) { return IsWhiteOnGreen(c) && GetRValue(c) >= 0xe0; }

// Grey as a smoothed black or grey text is, at most `level` bright.
bool IsGreyUpTo(COLORREF c, int level)
{
    return GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c) && GetRValue(c) <= level;
}

template <typename Test>
int CountWhere(const ScreenShot& shot, const RECT& area, Test test)
{
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) n += test(shot.At(x, y));
    return n;
}

class Looks : public ::testing::Test {
protected:
    void SetUp() override
    {
        EmptyFolder(DesktopFolder());
        app_ = std::make_unique<App>(FreshProgramFolder("looks"));
    }

    std::unique_ptr<App> app_;
};

}  // namespace

// The texts of 定义文件名 and 透明度 are white on the green background, in a
// program started at `dpi`.
void ExpectWhiteCheckBoxTexts(const App& app, UINT dpi = 96)
{
    struct Box {
        const char* label;
        HWND window;
    };
    for (const Box& box : {Box{"定义文件名", app.DefineNameBox()}, Box{"透明度", app.TransparencyBox()}}) {
        SCOPED_TRACE(box.label);
        // Right of the check square, and within the main window, which the
        // box of 定义文件名 overhangs by two pixels.
        RECT text = RectInClient(box.window, app.Main());
        RECT client{};
        GetClientRect(app.Main(), &client);
        IntersectRect(&text, &text, &client);
        OffsetRect(&text, -RectInClient(box.window, app.Main()).left, -RectInClient(box.window, app.Main()).top);
        text.left = MulDiv(GetSystemMetrics(SM_CXMENUCHECK) + 4, static_cast<int>(dpi), 96);
        ASSERT_TRUE(WaitUntil([&] { return CountWhere(ScreenShot(box.window), text, IsNearlyWhite) > 10; }, kSlow))
            << "no white text: " << Colours(ScreenShot(box.window));
        const ScreenShot shot(box.window);
        EXPECT_EQ(CountWhere(shot, text, [](COLORREF c) { return !IsWhiteOnGreen(c); }), 0)
            << "pixels neither green nor white: " << Colours(shot.Cut(text));
        EXPECT_GT(shot.Count(text, kGreen), (text.right - text.left) * (text.bottom - text.top) / 2);
    }
}


// Windows 10 and 11 draw the check boxes with visual styles. Wine 8 does so
// too with its Light theme, active in a new prefix unless ThemeActive says
// "0"; this sets it either way for the programs started while it lives.
class Theme {
public:
    explicit Theme(bool on)
    {
        if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE | KEY_QUERY_VALUE, nullptr, &key_,
                            nullptr) != ERROR_SUCCESS)
            return;
        char value[16] = {};
        DWORD size = sizeof value;
        if (RegQueryValueExA(key_, "ThemeActive", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) ==
            ERROR_SUCCESS)
            before_ = value;
        // The prefix names the Light theme already (DllName, ColorName).
        written_ = RegSetValueExA(key_, "ThemeActive", 0, REG_SZ, reinterpret_cast<const BYTE*>(on ? "1" : "0"), 2) ==
                   ERROR_SUCCESS;
    }
    ~Theme()
    {
        if (!key_) return;
        if (before_)
            RegSetValueExA(key_, "ThemeActive", 0, REG_SZ, reinterpret_cast<const BYTE*>(before_->c_str()),
                           static_cast<DWORD>(before_->size() + 1));
        else
            RegDeleteValueA(key_, "ThemeActive");
        RegCloseKey(key_);
    }
    Theme(const Theme&) = delete;
    Theme& operator=(const Theme&) = delete;
    bool Written() const { return written_; }

private:
    static constexpr char kKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager";
    HKEY key_ = nullptr;
    std::optional<std::string> before_;
    bool written_ = false;
};

// Without visual styles, as on Windows with the classic look; the themed
// look is ThemedLooks' below.
TEST_F(Looks, CheckBoxesShowWhiteTextOnTheGreenBackgroundWithoutATheme)
{
    app_.reset();
    const Theme off(false);
    ASSERT_TRUE(off.Written()) << "the theme could not be switched off";
    app_ = std::make_unique<App>(FreshProgramFolder("looks_unthemed"));
    ExpectWhiteCheckBoxTexts(*app_);
}

class ThemedLooks : public ::testing::TestWithParam<UINT> {};

// The window as it shows once two looks 100 ms apart agree: Wine puts a
// window's drawing on the screen a moment after the window is valid.
ScreenShot Settled(HWND window)
{
    ScreenShot last(window);
    WaitUntil(
        [&] {
            const ScreenShot now(window);
            const bool settled = now == last;
            last = now;
            return settled;
        },
        kSlow, 100);
    return last;
}

// The check square of 透明度 as the program draws it.
ScreenShot CheckSquare(const App& app, UINT dpi)
{
    const int side = MulDiv(GetSystemMetrics(SM_CXMENUCHECK), static_cast<int>(dpi), 96);
    const ScreenShot box = Settled(app.TransparencyBox());
    return box.Cut({0, 0, side, box.Height()});
}

// The settings window's button 保存设置: a control the program leaves to the
// theme.
ScreenShot SaveButton(const App& app)
{
    const HWND settings = app.OpenSettings(kSlow);
    const HWND button = settings ? FindWindowExA(settings, nullptr, "Button", "保存设置") : nullptr;
    if (!button) {
        ADD_FAILURE() << "no settings window with 保存设置";
        return ScreenShot(app.Main());
    }
    const ScreenShot last = Settled(button);
    PostMessageA(settings, WM_CLOSE, 0, 0);
    WaitUntil([&] { return !IsWindow(settings); }, kSlow);
    return last;
}

// Windows 10 and 11 draw a themed check box's text in the theme's colour,
// whatever the window asks: black on the green. So the two check boxes are
// drawn without the theme, which honours the white. Wine's themed check box
// takes the window's colour either way, so what is checked here is that the
// theme reached the program (a push button looks otherwise than without one)
// and the two check boxes did not take it (their square looks as without).
// Before, the square took the theme like every other control.
TEST_P(ThemedLooks, CheckBoxesShowWhiteTextOnTheGreenBackground)
{
    const DisplayDpi dpi(GetParam());
    EmptyFolder(DesktopFolder());
    const std::string folder = FreshProgramFolder("looks_themed");
    std::optional<ScreenShot> unthemedSquare, unthemedButton;
    {
        const Theme off(false);
        ASSERT_TRUE(off.Written());
        const App app(folder);
        ASSERT_TRUE(WaitUntil([&] { return !GetUpdateRect(app.Main(), nullptr, FALSE); }, kSlow));
        unthemedSquare = CheckSquare(app, GetParam());
        unthemedButton = SaveButton(app);
    }
    const Theme theme(true);
    ASSERT_TRUE(theme.Written());
    const App app(folder);
    ASSERT_TRUE(WaitUntil([&] { return !GetUpdateRect(app.Main(), nullptr, FALSE); }, kSlow));
    EXPECT_TRUE(CheckSquare(app, GetParam()) == *unthemedSquare)
        << "the check box is drawn with the theme: " << Colours(CheckSquare(app, GetParam())) << " / "
        << Colours(*unthemedSquare);
    ExpectWhiteCheckBoxTexts(app, GetParam());
    EXPECT_FALSE(SaveButton(app) == *unthemedButton) << "the theme did not reach the program";
}

INSTANTIATE_TEST_SUITE_P(LightTheme, ThemedLooks, ::testing::Values(96u, 144u),
                         [](const auto& info) { return "Dpi" + std::to_string(info.param); });

// The folder box asks for black text on white; a disabled edit control draws
// its text grey whatever it is given, so only the white shows.
TEST_F(Looks, SettingsWindowIsGreyWithTheFolderBoxWhite)
{
    const HWND settings = app_->OpenSettings(kSlow);
    ASSERT_TRUE(settings);
    // The first edit control: the filters' fields lie below it.
    HWND folderBox = nullptr;
    for (HWND child : ChildrenOf(settings))
        if (!folderBox && ClassOf(child) == "Edit") folderBox = child;
    ASSERT_TRUE(folderBox);
    RECT all{};
    GetClientRect(folderBox, &all);
    ASSERT_TRUE(WaitUntil([&] {
        return CountWhere(ScreenShot(folderBox), all, [](COLORREF c) { return IsGreyUpTo(c, 0xd0); }) > 20;
    }, kSlow)) << "no text: " << Colours(ScreenShot(folderBox));

    const ScreenShot window(settings);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (const POINT p : {POINT{20, 80}, POINT{120, 100}, POINT{260, 60}, POINT{380, 60}})
        EXPECT_EQ(window.At(p.x, p.y), face) << "background at " << p.x << "," << p.y;

    const ScreenShot box(folderBox);
    EXPECT_GT(box.Count(all, kWhite), box.Width() * box.Height() / 2) << "not white, though disabled: " << Colours(box);
    EXPECT_EQ(CountWhere(box, all, [](COLORREF c) { return !IsGreyUpTo(c, 0xff); }), 0)
        << "coloured pixels: " << Colours(box);
    PostMessageA(settings, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(settings); }, kSlow));
}

TEST_F(Looks, PopupItemReadsParameterSettings)
{
    // Another process cannot read a popup menu's items, so its pixels are
    // compared with the texts drawn here in the same menu font; a picture
    // whose first item reads otherwise must not match, or the font could not
    // tell the texts apart.
    const PopupPicture picture(MainPopupItems());
    std::vector<Bytes> nearMissItems = MainPopupItems();
    ASSERT_EQ(nearMissItems.front(), "参数设置");
    nearMissItems.front() = "参数设定";
    const PopupPicture nearMiss(nearMissItems);

    const POINT at = OnScreen(app_->Main(), kBackground.x, kBackground.y);
    ClickAt(at.x, at.y, true);
    HWND popup = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<HWND> popups = TopWindowsOf(app_->Pid(), "#32768");
        return (popup = popups.empty() ? nullptr : popups.front()) != nullptr;
    }, kSlow));
    EXPECT_TRUE(WaitUntil([&] { return picture.ItemShown(popup, 0) != PopupPicture::Item::Missing; }, kSlow))
        << "the first item's text is not 参数设置: " << Colours(ScreenShot(popup));
    EXPECT_EQ(nearMiss.ItemShown(popup, 0), PopupPicture::Item::Missing) << "参数设定 matched too";
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return TopWindowsOf(app_->Pid(), "#32768").empty(); }, kSlow));
}
