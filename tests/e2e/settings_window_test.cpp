#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <memory>

#include "tests/e2e/harness.h"

using namespace e2e;

namespace {

// The settings window's children in z-order, top first.
enum SettingsChild : std::size_t {
    kPlaceholder, kAuthorLabel, kSaveButton, kBrowseButton, kFolderBox, kFolderLabel,
    kShortestBox, kShortestLabel, kProgramsBox, kProgramsLabel, kLineEndLabel, kLineEndList, kEncodingLabel,
    kEncodingList, kHotKeyLabel, kHotKeyBox, kHotKeyNote, kKeptNote, kOtherSettings,
};
// The window's outer height: 157, and 84 more for the group of other settings
// below, and three rows of 32 below the hot key's.
constexpr int kSettingsHeight = 337;

// Green background of the collapsed main window, clear of the button and the check boxes.
bool RightClickMainBackground(HWND main)
{
    const RECT r = WindowRectOf(main);
    return ClickAt(r.left + 4, r.top + 70, true);
}

HWND PopupMenuOf(const App& app, DWORD timeoutMs) { return WaitForTopWindow(app.Pid(), "#32768", nullptr, timeoutMs); }

// As a user opens it: a right-click on the green background, then the popup's
// one item by keyboard (the items cannot be read from outside). The settings
// window, or null.
HWND OpenSettingsFromPopup(const App& app)
{
    RightClickMainBackground(app.Main());
    if (!PopupMenuOf(app, 5000)) {
        ADD_FAILURE() << "no popup menu after the right-click";
        return nullptr;
    }
    PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    return WaitForTopWindow(app.Pid(), "ClipToTextWindow", kSettingsTitle, 10000);
}

// The browse dialog finds a folder by comparing the shell's item data byte for
// byte, last-access times included; reading a folder the first time after a
// change moves its access time, so each level is read once beforehand.
void SettleAccessTimes(const std::string& path)
{
    for (std::size_t end = path.find('\\'); end != std::string::npos; end = path.find('\\', end + 1))
        FileNamesIn(path.substr(0, end));
    FileNamesIn(path);
}

// Remote memory of the program holding `size` bytes of `data`, freed on destruction.
class RemoteCopy {
public:
    RemoteCopy(HANDLE process, const void* data, std::size_t size) : process_(process)
    {
        address_ = VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        SIZE_T written = 0;
        if (address_) WriteProcessMemory(process, address_, data, size, &written);
        ok_ = address_ && written == size;
    }
    ~RemoteCopy()
    {
        if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    }
    RemoteCopy(const RemoteCopy&) = delete;
    RemoteCopy& operator=(const RemoteCopy&) = delete;
    bool Ok() const { return ok_; }
    LPARAM Address() const { return reinterpret_cast<LPARAM>(address_); }

private:
    HANDLE process_;
    void* address_ = nullptr;
    bool ok_ = false;
};

// Every settings window of the process, hidden ones included.
std::vector<HWND> AllSettingsWindows(DWORD pid)
{
    struct Search {
        DWORD pid;
        std::vector<HWND> found;
    } search{pid, {}};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->pid && ClassOf(window) == "ClipToTextWindow" && TextOf(window) == kSettingsTitle)
                s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class SettingsWindowTest : public ::testing::Test {
protected:
    // A fresh program folder; the desktop is emptied because saves may land there.
    void StartProgram(const std::string& name, const std::optional<Bytes>& setDat = std::nullopt)
    {
        folder_ = FreshProgramFolder(name);
        if (setDat) {
            EXPECT_TRUE(WriteFileBytes(SetDat(), *setDat));
        }
        EmptyFolder(DesktopFolder());
        app_ = std::make_unique<App>(folder_);
    }

    void RestartProgram()
    {
        app_.reset();
        app_ = std::make_unique<App>(folder_);
    }

    void OpenSettings()
    {
        settings_ = OpenSettingsFromPopup(*app_);
        ASSERT_TRUE(settings_) << "the settings window did not appear";
        ASSERT_TRUE(WaitUntil([&] { return !IsWindowEnabled(app_->Main()); }));
        ASSERT_EQ(ChildrenOf(settings_).size(), kOtherSettings + 1);
    }

    HWND Child(SettingsChild which) const
    {
        const std::vector<HWND> children = ChildrenOf(settings_);
        return which < children.size() ? children[which] : nullptr;
    }

    bool WaitForFocusOn(HWND control) const
    {
        return WaitUntil([&] { return FocusOf(app_->Pid()) == control; });
    }

    bool WaitUntilSettingsClosed() const
    {
        return WaitUntil([&] { return !IsWindow(settings_); }, 10000);
    }

    void ClickSave() const { PostMessageA(Child(kSaveButton), BM_CLICK, 0, 0); }

    // "保存设置" as a save the folder watch checks, Set.dat being the file it
    // must write with `setDat`; returns once the window has closed.
    void SaveSettings(const Bytes& setDat)
    {
        ASSERT_TRUE(app_->Save(setDat, [&] {
            ClickSave();
            return WaitUntilSettingsClosed();
        }));
    }

    // Posted: the button's handler runs the shell dialog's own loop.
    HWND OpenBrowseDialog() const
    {
        PostMessageA(Child(kBrowseButton), BM_CLICK, 0, 0);
        return WaitForBrowseDialog();
    }

    HWND WaitForBrowseDialog() const { return WaitForTopWindow(app_->Pid(), "#32770", nullptr, 10000); }

    // Shows `item` selected in the dialog's tree: a path string or an item list.
    void SelectInBrowseDialog(HWND dialog, const void* item, std::size_t size, bool isPath) const
    {
        RemoteCopy remote(app_->Process(), item, size);
        ASSERT_TRUE(remote.Ok());
        DWORD_PTR ignored = 0;
        ASSERT_TRUE(SendMessageTimeoutA(dialog, BFFM_SETSELECTIONA, isPath ? TRUE : FALSE, remote.Address(),
                                        SMTO_NORMAL, 5000, &ignored));
    }

    void SelectFolderInBrowseDialog(HWND dialog, const std::string& path) const
    {
        SettleAccessTimes(path);
        SelectInBrowseDialog(dialog, path.c_str(), path.size() + 1, true);
    }

    void CloseBrowseDialog(HWND dialog, int buttonId) const
    {
        PostMessageA(GetDlgItem(dialog, buttonId), BM_CLICK, 0, 0);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 10000));
        ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(settings_) != 0; }));
    }

    // Saves `text` under a time name; the names of the files then in `folder`.
    std::vector<std::string> PasteInto(const std::string& folder, const Bytes& text)
    {
        SetClipboardBytes(text);
        EXPECT_TRUE(app_->SaveByTime(text));
        return FileNamesIn(folder);
    }

    std::string SetDat() const { return folder_ + "\\Set.dat"; }

    std::string folder_;
    std::unique_ptr<App> app_;
    HWND settings_ = nullptr;
};

std::string NewSetDat(const std::string& folder) { return "[Set]\r\nHH=" + folder + "\r\n"; }

}  // namespace

// --- opening, frame and placement -----------------------------------------

TEST_F(SettingsWindowTest, OpensFromThePopupAsAFixedTopmostCentredWindow)
{
    StartProgram("settings_frame");
    ASSERT_NO_FATAL_FAILURE(OpenSettings());

    const RECT r = WindowRectOf(settings_);
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 397) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - kSettingsHeight) / 2);
    EXPECT_EQ(r.right - r.left, 397);
    EXPECT_EQ(r.bottom - r.top, kSettingsHeight);

    const LONG_PTR style = StyleOf(settings_);
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_CLIPCHILDREN);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_CHILD);
    EXPECT_TRUE(ExStyleOf(settings_) & WS_EX_TOPMOST);

    // Owned by an invisible window of its own, not by the main window.
    const HWND owner = GetWindow(settings_, GW_OWNER);
    ASSERT_TRUE(owner);
    DWORD ownerPid = 0;
    GetWindowThreadProcessId(owner, &ownerPid);
    EXPECT_EQ(ownerPid, app_->Pid());
    EXPECT_NE(owner, app_->Main());
    EXPECT_FALSE(IsWindowVisible(owner));

    // Both are topmost; the settings window, shown later, comes to lie above
    // the main window once showing it has settled.
    auto mainBelow = [&] {
        for (HWND w = GetWindow(settings_, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
            if (w == app_->Main()) return true;
        return false;
    };
    EXPECT_TRUE(WaitUntil(mainBelow, 10000));

    EXPECT_FALSE(IsWindowEnabled(app_->Main()));
    EXPECT_EQ(TopWindowsOf(app_->Pid(), "ClipToTextWindow").size(), 2u);
}

TEST(SmallScreenSettingsWindow, IsCentredOnTheSmallScreen)
{
    // No fixture: the small-screen run shares one time budget, so keep it lean.
    App app(FreshProgramFolder("settings_small"));
    const HWND settings = OpenSettingsFromPopup(app);
    ASSERT_TRUE(settings);
    const RECT r = WindowRectOf(settings);
    EXPECT_EQ(r.left, 313);
    EXPECT_EQ(r.top, (768 - kSettingsHeight) / 2);
    EXPECT_EQ(r.right, 313 + 397);
    EXPECT_EQ(r.bottom, (768 - kSettingsHeight) / 2 + kSettingsHeight);
}

TEST_F(SettingsWindowTest, ControlsMatchTheLayout)
{
    StartProgram("settings_controls");
    ASSERT_NO_FATAL_FAILURE(OpenSettings());

    struct Expected {
        const char* className;
        const char* text;  // nullptr: checked below
        RECT rect;
        bool visible;
        bool enabled;
    };
    const Expected expected[] = {
        {"Static", "", {48, 72, 48 + 32, 72 + 24}, false, true},
        {"ClipToTextLabel", "BY：qelvarin", {288, 96, 288 + 96, 96 + 16}, true, true},
        {"Button", "保存设置", {152, 64, 152 + 80, 64 + 24}, true, true},
        {"Button", "浏览...", {320, 15, 320 + 64, 15 + 32}, true, true},
        {"Edit", nullptr, {61, 16, 61 + 259, 16 + 32}, true, false},
        {"ClipToTextLabel", "选择路径", {8, 16, 8 + 56, 16 + 32}, true, true},
        {"Edit", "1", {152, 254, 152 + 56, 254 + 24}, true, true},
        {"ClipToTextLabel", "最短字数", {16, 254, 16 + 136, 254 + 24}, true, true},
        {"Edit", "", {152, 222, 152 + 224, 222 + 24}, true, true},
        {"ClipToTextLabel", "不保存这些程序的复制", {16, 222, 16 + 136, 222 + 24}, true, true},
        {"ClipToTextLabel", "换行符", {232, 190, 232 + 40, 190 + 24}, true, true},
        {"ComboBox", "保持原样", {272, 190, 272 + 104, -1}, true, true},
        {"ClipToTextLabel", "文件编码", {16, 190, 16 + 56, 190 + 24}, true, true},
        {"ComboBox", "自动", {72, 190, 72 + 149, -1}, true, true},
        {"ClipToTextLabel", "快捷键", {16, 158, 16 + 45, 158 + 24}, true, true},
        {"msctls_hotkey32", nullptr, {61, 158, 61 + 160, 158 + 24}, true, true},
        {"ClipToTextLabel", "", {232, 158, 232 + 144, 158 + 24}, true, true},
        {"ClipToTextLabel", "这些设置和文件夹一起，点“保存设置”时保存。", {16, 134, 16 + 360, 134 + 16}, true, true},
        {"ClipToTextLabel", "其他设置", {8, 118, 8 + 376, 118 + 176}, true, true},
    };
    const std::vector<HWND> children = ChildrenOf(settings_);
    ASSERT_EQ(children.size(), std::size(expected));
    for (std::size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE("child " + std::to_string(i));
        const Expected& e = expected[i];
        EXPECT_EQ(_stricmp(ClassOf(children[i]).c_str(), e.className), 0) << ClassOf(children[i]);
        if (e.text) {
            EXPECT_EQ(TextOf(children[i]), e.text);
        }
        const RECT r = RectInClient(children[i], settings_);
        EXPECT_EQ(r.left, e.rect.left);
        EXPECT_EQ(r.top, e.rect.top);
        EXPECT_EQ(r.right, e.rect.right);
        // A drop-down list's field is as high as its font makes it, within its row.
        if (e.rect.bottom < 0)
            EXPECT_TRUE(r.bottom > r.top + 16 && r.bottom <= r.top + 24) << r.bottom - r.top;
        else
            EXPECT_EQ(r.bottom, e.rect.bottom);
        EXPECT_EQ(IsWindowVisible(children[i]) != 0, e.visible);
        EXPECT_EQ(IsWindowEnabled(children[i]) != 0, e.enabled);
    }

    for (SettingsChild button : {kSaveButton, kBrowseButton}) {
        const LONG_PTR style = StyleOf(Child(button));
        EXPECT_TRUE(style & WS_TABSTOP);
        // A plain push button: no default button that Enter could click.
        EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON);
    }
    EXPECT_EQ(StyleOf(Child(kOtherSettings)) & 0xFFFF, 1) << "not a group's frame";
    for (SettingsChild field : {kProgramsBox, kShortestBox}) {
        EXPECT_TRUE(StyleOf(Child(field)) & WS_TABSTOP);
        EXPECT_FALSE(StyleOf(Child(field)) & ES_MULTILINE);
        EXPECT_TRUE(ExStyleOf(Child(field)) & WS_EX_CLIENTEDGE);
    }
    const HWND box = Child(kFolderBox);
    EXPECT_TRUE(StyleOf(box) & WS_DISABLED);
    EXPECT_TRUE(StyleOf(box) & ES_AUTOHSCROLL);
    EXPECT_FALSE(StyleOf(box) & ES_MULTILINE);
    EXPECT_TRUE(ExStyleOf(box) & WS_EX_CLIENTEDGE);
}

// --- the folder box -------------------------------------------------------

// The box shows the folder in force, so that 保存设置 keeps what the user
// did not change: the desktop, with its backslash, until another is set.
TEST_F(SettingsWindowTest, BoxShowsTheFolderInForce)
{
    StartProgram("settings_box");
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    const std::string desktop = DesktopFolder();
    ASSERT_EQ(desktop.back(), '\\');
    EXPECT_EQ(TextOf(Child(kFolderBox)), desktop);
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitUntilSettingsClosed());

    ASSERT_TRUE(WriteFileBytes(SetDat(), NewSetDat("C:\\e2e\\settings_box")));
    RestartProgram();
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    EXPECT_EQ(TextOf(Child(kFolderBox)), "C:\\e2e\\settings_box");
}

TEST_F(SettingsWindowTest, ChangingOnlyTheHotKeyKeepsTheFolder)
{
    const std::string kept = "C:\\e2e\\settings_hot_key_only\\kept";
    StartProgram("settings_hot_key_only", NewSetDat(kept));
    MakeFolder(kept);
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    const HWND box = Child(kHotKeyBox);
    ClickWindowCentre(box);
    ASSERT_TRUE(WaitForFocusOn(box));
    PressCombination(MOD_CONTROL | MOD_ALT, 'K');
    ASSERT_TRUE(WaitUntil([&] {
        return SendMessageA(box, HKM_GETHOTKEY, 0, 0) == MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_ALT);
    })) << "the box did not take the combination";
    ASSERT_NO_FATAL_FAILURE(SaveSettings(NewSetDat(kept) + "HotKey=Ctrl+Alt+K\r\n"));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(app_->Main()) != 0; }));

    EXPECT_EQ(PasteInto(kept, "仍存进原来的文件夹").size(), 1u);
    EXPECT_TRUE(FileNamesIn(DesktopFolder()).empty());
}

// --- keyboard -------------------------------------------------------------

// Enter in a field keeps the window as 保存设置 does: the hot key typed and
// the folder shown.
TEST_F(SettingsWindowTest, EnterInTheHotKeyBoxKeepsWhatTheWindowShows)
{
    const std::string kept = "C:\\e2e\\settings_enter\\kept";
    StartProgram("settings_enter", NewSetDat(kept));
    MakeFolder(kept);
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    const HWND box = Child(kHotKeyBox);
    ClickWindowCentre(box);
    ASSERT_TRUE(WaitForFocusOn(box));
    PressCombination(MOD_CONTROL | MOD_ALT, 'J');
    ASSERT_TRUE(WaitUntil([&] {
        return SendMessageA(box, HKM_GETHOTKEY, 0, 0) == MAKEWORD('J', HOTKEYF_CONTROL | HOTKEYF_ALT);
    })) << "the box did not take the combination";
    ASSERT_TRUE(app_->Save(NewSetDat(kept) + "HotKey=Ctrl+Alt+J\r\n", [&] {
        PressKey(VK_RETURN);
        return WaitUntilSettingsClosed();
    })) << "Enter in the box did not keep the settings and close the window";
}

TEST_F(SettingsWindowTest, TabMovesBetweenTheButtonsAndEnterClicksNothing)
{
    StartProgram("settings_keys");
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    const HWND save = Child(kSaveButton);
    const HWND browse = Child(kBrowseButton);

    ASSERT_TRUE(WaitForFocusOn(browse)) << "first focus";
    struct Step {
        bool shift;
        HWND focusAfter;
    };
    const HWND hotKey = Child(kHotKeyBox);
    const HWND programs = Child(kProgramsBox);
    const HWND shortest = Child(kShortestBox);
    const HWND encoding = Child(kEncodingList);
    const HWND lineEnds = Child(kLineEndList);
    for (const Step& step : {Step{false, save}, Step{false, hotKey}, Step{false, encoding}, Step{false, lineEnds},
                             Step{false, programs}, Step{false, shortest}, Step{false, browse}, Step{true, shortest},
                             Step{true, programs}, Step{true, lineEnds}, Step{true, encoding}, Step{true, hotKey},
                             Step{true, save}, Step{true, browse}}) {
        PressKey(VK_TAB, step.shift);
        EXPECT_TRUE(WaitForFocusOn(step.focusAfter)) << (step.shift ? "Shift+Tab" : "Tab");
    }

    // Enter on either button: neither the browse dialog opens nor anything is stored.
    for (HWND target : {browse, save}) {
        if (target == save) PressKey(VK_TAB);
        ASSERT_TRUE(WaitForFocusOn(target));
        PressKey(VK_RETURN);
        ASSERT_TRUE(app_->WaitForInputHandled(10000));
        EXPECT_TRUE(IsWindowVisible(settings_));
        EXPECT_TRUE(TopWindowsOf(app_->Pid(), "#32770").empty());
        EXPECT_FALSE(Exists(SetDat()));
    }
}

// --- closing --------------------------------------------------------------

namespace {

struct CloseWay {
    const char* name;
    void (*close)(HWND settings, HWND saveButton);
    bool stores;
};

void PrintTo(const CloseWay& way, std::ostream* out) { *out << way.name; }

void PressEsc(HWND, HWND) { PressKey(VK_ESCAPE); }
void PostClose(HWND settings, HWND) { PostMessageA(settings, WM_CLOSE, 0, 0); }
void ChooseSystemMenuClose(HWND settings, HWND) { PostMessageA(settings, WM_SYSCOMMAND, SC_CLOSE, 0); }
void PressAltF4(HWND, HWND) { PressKey(VK_F4, false, true); }
void ClickSaveButton(HWND, HWND save) { PostMessageA(save, BM_CLICK, 0, 0); }
void SpaceOnSaveButton(HWND, HWND)
{
    PressKey(VK_TAB);  // from "浏览..." to "保存设置"
    PressKey(VK_SPACE);
}

}  // namespace

class SettingsWindowClosing : public SettingsWindowTest, public ::testing::WithParamInterface<CloseWay> {};

TEST_P(SettingsWindowClosing, ClosesAndEnablesTheMainWindowAgain)
{
    const CloseWay& way = GetParam();
    StartProgram(std::string("settings_close_") + way.name);
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    ASSERT_TRUE(WaitForFocusOn(Child(kBrowseButton)));
    const std::string desktop = DesktopFolder();

    const Bytes setDat = NewSetDat(desktop);
    ASSERT_TRUE(app_->Save(setDat, [&] {
        way.close(settings_, Child(kSaveButton));
        return WaitUntilSettingsClosed();
    }));
    if (!way.stores) {
        EXPECT_TRUE(app_->LastSave().written.empty()) << app_->LastSave().Describe();
    }
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(app_->Main()) != 0; }));
    EXPECT_TRUE(app_->Running());
    EXPECT_TRUE(IsWindowVisible(app_->Main()));
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == app_->Main(); })) << "activation handed back";

    if (way.stores)
        EXPECT_EQ(ReadFileBytes(SetDat()), setDat);
    else
        EXPECT_FALSE(Exists(SetDat()));

    // The main window works again: its right-click opens the popup once more.
    RightClickMainBackground(app_->Main());
    EXPECT_TRUE(PopupMenuOf(*app_, 5000));
    PressKey(VK_ESCAPE);
}

INSTANTIATE_TEST_SUITE_P(Ways, SettingsWindowClosing,
                         ::testing::Values(CloseWay{"Esc", PressEsc, false}, CloseWay{"CloseBox", PostClose, false},
                                           CloseWay{"SystemMenuClose", ChooseSystemMenuClose, false},
                                           CloseWay{"AltF4", PressAltF4, false},
                                           CloseWay{"SaveButton", ClickSaveButton, true},
                                           CloseWay{"SpaceOnSaveButton", SpaceOnSaveButton, true}),
                         [](const ::testing::TestParamInfo<CloseWay>& info) { return std::string(info.param.name); });

// --- saving ---------------------------------------------------------------

TEST_F(SettingsWindowTest, SaveChangesOnlyTheFolderLineOfAnExistingSetDat)
{
    StartProgram("settings_existing", Bytes("[Other]\r\nA=1\r\n[Set]\r\nX=2\r\nHH=C:\\old\r\nY=3\r\n"));
    const std::string chosen = folder_ + "\\new";
    MakeFolder(chosen);
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    const HWND dialog = OpenBrowseDialog();
    ASSERT_TRUE(dialog);
    ASSERT_NO_FATAL_FAILURE(SelectFolderInBrowseDialog(dialog, chosen));
    ASSERT_NO_FATAL_FAILURE(CloseBrowseDialog(dialog, IDOK));
    const Bytes setDat = "[Other]\r\nA=1\r\n[Set]\r\nX=2\r\nHH=" + chosen + "\r\nY=3\r\n";
    ASSERT_NO_FATAL_FAILURE(SaveSettings(setDat));
    EXPECT_EQ(ReadFileBytes(SetDat()), setDat);
}

// --- the browse dialog ----------------------------------------------------

TEST_F(SettingsWindowTest, BrowseDialogDisablesBothWindowsAndCancelKeepsTheBox)
{
    StartProgram("settings_cancel");
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    const std::string desktop = DesktopFolder();
    ASSERT_TRUE(WaitForFocusOn(Child(kBrowseButton)));

    // Opened by Space on the first focus, cancelled by Esc; then by a click, cancelled by 取消.
    struct Round {
        const char* name;
        bool bySpace;
        bool cancelByEsc;
    };
    for (const Round& round : {Round{"Space, Esc", true, true}, Round{"click, Cancel", false, false}}) {
        SCOPED_TRACE(round.name);
        HWND dialog = nullptr;
        if (round.bySpace) {
            ASSERT_TRUE(WaitForFocusOn(Child(kBrowseButton)));
            PressKey(VK_SPACE);
            dialog = WaitForBrowseDialog();
        } else {
            dialog = OpenBrowseDialog();
        }
        ASSERT_TRUE(dialog) << "no browse dialog";

        // The title given to the shell shows as the dialog's text line.
        bool titleShown = false;
        for (HWND c : ChildrenOf(dialog))
            if (ClassOf(c) == "Static" && TextOf(c) == "请选择保存路径") titleShown = true;
        EXPECT_TRUE(titleShown);
        EXPECT_TRUE(WaitUntil([&] { return !IsWindowEnabled(settings_) && !IsWindowEnabled(app_->Main()); }));

        if (round.cancelByEsc) {
            ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dialog; }));
            PressKey(VK_ESCAPE);
            ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 10000));
            ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(settings_) != 0; }));
        } else {
            ASSERT_NO_FATAL_FAILURE(CloseBrowseDialog(dialog, IDCANCEL));
        }
        EXPECT_TRUE(IsWindow(settings_));
        EXPECT_FALSE(IsWindowEnabled(app_->Main())) << "still modal";
        // Active again, with the focus back on the button that opened the dialog.
        EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == settings_; }));
        EXPECT_TRUE(WaitForFocusOn(Child(kBrowseButton)));
        EXPECT_EQ(TextOf(Child(kFolderBox)), desktop);
    }

    // A cancelled dialog never empties the stored folder.
    ASSERT_NO_FATAL_FAILURE(SaveSettings(NewSetDat(desktop)));
    EXPECT_EQ(ReadFileBytes(SetDat()), NewSetDat(desktop));
}

TEST_F(SettingsWindowTest, ChosenFolderIsStoredUsedAtOnceAndAfterARestart)
{
    StartProgram("settings_chosen");
    const std::string chosen = folder_ + "\\out";
    MakeFolder(chosen);
    const std::string desktop = DesktopFolder();

    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    const HWND dialog = OpenBrowseDialog();
    ASSERT_TRUE(dialog);
    ASSERT_NO_FATAL_FAILURE(SelectFolderInBrowseDialog(dialog, chosen));
    ASSERT_NO_FATAL_FAILURE(CloseBrowseDialog(dialog, IDOK));
    // Exactly as the shell names it: no backslash is added.
    EXPECT_EQ(TextOf(Child(kFolderBox)), chosen);

    ASSERT_NO_FATAL_FAILURE(SaveSettings(NewSetDat(chosen)));
    EXPECT_EQ(ReadFileBytes(SetDat()), NewSetDat(chosen));
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(app_->Main()) != 0; }));

    std::vector<std::string> files = PasteInto(chosen, "into out");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(ReadFileBytes(chosen + "\\" + files[0]), "into out");
    EXPECT_TRUE(FileNamesIn(desktop).empty());

    // The box shows the folder just saved.
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    EXPECT_EQ(TextOf(Child(kFolderBox)), chosen);
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitUntilSettingsClosed());
    EXPECT_EQ(ReadFileBytes(SetDat()), NewSetDat(chosen));

    EmptyFolder(chosen);
    RestartProgram();
    files = PasteInto(chosen, "after restart");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(ReadFileBytes(chosen + "\\" + files[0]), "after restart");
    EXPECT_TRUE(FileNamesIn(desktop).empty());
}

// --- the file's encoding and line ends ------------------------------------

namespace {

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

LRESULT ChosenIn(HWND list) { return SendMessageA(list, CB_GETCURSEL, 0, 0); }
bool Open(HWND list) { return SendMessageA(list, CB_GETDROPPEDSTATE, 0, 0) != 0; }

// Opens a drop-down list as a user does, with a click on its field.
void OpenList(HWND list)
{
    const RECT r = WindowRectOf(list);
    ClickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ASSERT_TRUE(WaitUntil([&] { return Open(list); })) << "the list did not open";
}

// Chooses item `index`: the list opened with a click, the arrow keys to the
// item, Enter to take it.
void ChooseInList(HWND list, LRESULT index)
{
    ASSERT_NO_FATAL_FAILURE(OpenList(list));
    for (LRESULT at = ChosenIn(list); at != index; at += at < index ? 1 : -1) PressKey(at < index ? VK_DOWN : VK_UP);
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return !Open(list); })) << "the list stayed open";
    ASSERT_EQ(ChosenIn(list), index);
}

}  // namespace

// Each choice is stored, written into Set.dat only where it differs from the
// defaults or what the file held, and followed by the next click at once and
// after a restart, for text copied as Unicode and as ANSI alike.
// Any program can add an item to a list and choose it: the program keeps
// only choices of its own, and takes another as the default.
TEST_F(SettingsWindowTest, AnItemAddedToAListFromOutsideIsTakenAsTheDefault)
{
    StartProgram("settings_foreign_item");
    const std::string desktop = DesktopFolder();
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    for (const SettingsChild list : {kEncodingList, kLineEndList}) {
        for (int i = 0; i < 3; ++i) SendMessageW(Child(list), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"x"));
        ASSERT_EQ(SendMessageA(Child(list), CB_SETCURSEL, 5, 0), 5);
    }
    ASSERT_NO_FATAL_FAILURE(SaveSettings(NewSetDat(desktop)));
    EXPECT_EQ(ReadFileBytes(SetDat()), NewSetDat(desktop));
    ASSERT_TRUE(app_->Answers());
    EmptyFolder(desktop);
    SetClipboardBytes("甲\n乙");
    ASSERT_TRUE(app_->SaveByTime("甲\n乙"));
}

TEST_F(SettingsWindowTest, FileFormatChosenIsStoredAndFollowedAtOnceAndAfterARestart)
{
    StartProgram("settings_format");
    const std::string desktop = DesktopFolder();
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    EXPECT_EQ(ItemsOfList(Child(kEncodingList)), (std::vector<std::string>{"自动", "UTF-8", "UTF-8 (带BOM)"}));
    EXPECT_EQ(ItemsOfList(Child(kLineEndList)), (std::vector<std::string>{"保持原样", "CRLF", "LF"}));
    EXPECT_EQ(ChosenIn(Child(kEncodingList)), 0);
    EXPECT_EQ(ChosenIn(Child(kLineEndList)), 0);
    EXPECT_TRUE(StyleOf(Child(kEncodingList)) & WS_TABSTOP);
    // Esc closes the open list, not the window.
    ASSERT_NO_FATAL_FAILURE(OpenList(Child(kEncodingList)));
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return !Open(Child(kEncodingList)); }));
    EXPECT_TRUE(IsWindowVisible(settings_));
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitUntilSettingsClosed());

    struct Row {
        LRESULT encoding, lineEnds;
        const char* keys;  // what Set.dat then holds after HH
        std::wstring unicode;  // copied as Unicode, or as ANSI where empty
        Bytes ansi;
        Bytes saved;
    };
    const Bytes bom = "\xEF\xBB\xBF";
    const Row rows[] = {
        {1, 2, "FileEncoding=UTF-8\r\nLineEnds=LF\r\n", L"中文\r\n第二行\r", "", Utf8(u8"中文\n第二行\n")},
        {1, 2, "FileEncoding=UTF-8\r\nLineEnds=LF\r\n", L"", "中文\r\n第二行", Utf8(u8"中文\n第二行")},
        {2, 1, "FileEncoding=UTF-8 BOM\r\nLineEnds=CRLF\r\n", L"", "甲\r乙\n丙\r\n", bom + Utf8(u8"甲\r\n乙\r\n丙\r\n")},
        {0, 1, "FileEncoding=Auto\r\nLineEnds=CRLF\r\n", L"表情😀\n", "", bom + Utf8(u8"表情😀\r\n")},
        {0, 1, "FileEncoding=Auto\r\nLineEnds=CRLF\r\n", L"", "甲\n乙", "甲\r\n乙"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.keys);
        ASSERT_NO_FATAL_FAILURE(OpenSettings());
        ASSERT_NO_FATAL_FAILURE(ChooseInList(Child(kEncodingList), row.encoding));
        ASSERT_NO_FATAL_FAILURE(ChooseInList(Child(kLineEndList), row.lineEnds));
        EXPECT_TRUE(IsWindowVisible(settings_)) << "Enter in the open list closed the window";
        const Bytes setDat = NewSetDat(desktop) + row.keys;
        ASSERT_NO_FATAL_FAILURE(SaveSettings(setDat));
        EXPECT_EQ(ReadFileBytes(SetDat()), setDat);
        ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(app_->Main()) != 0; }));
        EmptyFolder(desktop);
        if (row.unicode.empty())
            SetClipboardBytes(row.ansi);
        else
            SetClipboardUnicode(row.unicode);
        ASSERT_TRUE(app_->SaveByTime(row.saved));
    }

    RestartProgram();
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    EXPECT_EQ(ChosenIn(Child(kEncodingList)), 0);
    EXPECT_EQ(ChosenIn(Child(kLineEndList)), 1);
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitUntilSettingsClosed());
    EmptyFolder(desktop);
    SetClipboardBytes("重启\r以后");
    ASSERT_TRUE(app_->SaveByTime("重启\r\n以后"));
}

namespace {
// Where shell32.dll is loaded in the program, or "" while it is not.
std::string ShellLoadedIn(DWORD pid)
{
    for (const std::string& path : ModulesOf(pid)) {
        const std::size_t slash = path.rfind('\\');
        if (_stricmp(path.c_str() + (slash == std::string::npos ? 0 : slash + 1), "shell32.dll") == 0) return path;
    }
    return "";
}
}  // namespace

TEST_F(SettingsWindowTest, ShellIsLoadedFromTheSystemFolderOnlyOnceTheSettingsNeedIt)
{
    // With a save folder in Set.dat the start needs nothing of the shell.
    StartProgram("settings_shell", NewSetDat("C:\\e2e\\settings_shell"));
    EXPECT_FALSE(ModulesOf(app_->Pid()).empty()) << "the program's modules cannot be read";
    EXPECT_EQ(ShellLoadedIn(app_->Pid()), "");

    // The box shows that folder, which needs nothing of the shell either.
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    EXPECT_EQ(TextOf(Child(kFolderBox)), "C:\\e2e\\settings_shell");
    EXPECT_EQ(ShellLoadedIn(app_->Pid()), "");

    // The browse dialog is the shell's.
    const std::string chosen = folder_ + "\\out";
    MakeFolder(chosen);
    const HWND dialog = OpenBrowseDialog();
    ASSERT_TRUE(dialog);
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, MAX_PATH);
    EXPECT_EQ(_stricmp(ShellLoadedIn(app_->Pid()).c_str(), (std::string(system) + "\\shell32.dll").c_str()), 0)
        << ShellLoadedIn(app_->Pid());
    ASSERT_NO_FATAL_FAILURE(SelectFolderInBrowseDialog(dialog, chosen));
    ASSERT_NO_FATAL_FAILURE(CloseBrowseDialog(dialog, IDOK));
    EXPECT_EQ(TextOf(Child(kFolderBox)), chosen);
}

// A folder whose path holds a character code page 936 lacks (a Korean name)
// could take no file: it is refused with a message, and the box keeps its
// folder.
TEST_F(SettingsWindowTest, FolderOutsideTheCodePageIsRefusedWithAMessage)
{
    StartProgram("settings_korean");
    const std::wstring korean = L"C:\\e2e\\settings_korean\\\uAE40\uBBFC\uC900";
    ASSERT_TRUE(CreateDirectoryW(korean.c_str(), nullptr));
    // As SelectFolderInBrowseDialog does: each level read once beforehand.
    SettleAccessTimes(folder_);
    WIN32_FIND_DATAW found{};
    const HANDLE listing = FindFirstFileW((korean + L"\\*").c_str(), &found);
    if (listing != INVALID_HANDLE_VALUE) FindClose(listing);
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    const std::string before = TextOf(Child(kFolderBox));
    LPITEMIDLIST item = ILCreateFromPathW(korean.c_str());
    ASSERT_TRUE(item) << "the shell does not know the folder";

    const HWND dialog = OpenBrowseDialog();
    ASSERT_TRUE(dialog);
    SelectInBrowseDialog(dialog, item, ILGetSize(item), false);
    ILFree(item);
    ASSERT_FALSE(HasFatalFailure());
    PostMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 10000));
    HWND message = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        for (HWND w : TopWindowsOf(app_->Pid(), "#32770"))
            if (TextOf(w) == kSettingsTitle) message = w;
        return message != nullptr;
    }, 10000)) << "no message";
    std::string said;
    for (HWND c : ChildrenOf(message)) said += TextOf(c);
    EXPECT_NE(said.find("代码页"), std::string::npos) << said;
    PostMessageA(message, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(message); }, 10000));
    EXPECT_EQ(TextOf(Child(kFolderBox)), before) << "the refused folder was taken";
    ASSERT_NO_FATAL_FAILURE(SaveSettings(NewSetDat(before)));
}

TEST_F(SettingsWindowTest, ItemWithoutAFolderPathKeepsTheBox)
{
    StartProgram("settings_virtual");
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    const std::string desktop = DesktopFolder();

    LPITEMIDLIST computer = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer)));
    char path[MAX_PATH] = {};
    ASSERT_FALSE(SHGetPathFromIDListA(computer, path) && path[0]) << "My Computer has a path here: " << path;

    const HWND dialog = OpenBrowseDialog();
    ASSERT_TRUE(dialog);
    SelectInBrowseDialog(dialog, computer, ILGetSize(computer), false);
    ILFree(computer);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(CloseBrowseDialog(dialog, IDOK));
    // Had the selection not taken, OK would give the desktop without its backslash.
    EXPECT_EQ(TextOf(Child(kFolderBox)), desktop);
}

// --- modality -------------------------------------------------------------

TEST_F(SettingsWindowTest, MainWindowTakesNoRightClickWhileSettingsAreOpen)
{
    StartProgram("settings_twice");
    ASSERT_NO_FATAL_FAILURE(OpenSettings());

    // The settings window covers the main window; move it aside as a user would.
    ASSERT_TRUE(SetWindowPos(settings_, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    ASSERT_TRUE(WaitUntil([&] { return WindowRectOf(settings_).left == 0; }));
    ASSERT_TRUE(RightClickMainBackground(app_->Main()));
    ASSERT_TRUE(app_->WaitForInputHandled(10000));
    EXPECT_TRUE(TopWindowsOf(app_->Pid(), "#32768").empty()) << "a popup menu opened";
    EXPECT_EQ(TopWindowsOf(app_->Pid(), "ClipToTextWindow").size(), 2u);

    // Minimising does not end the modal state.
    PostMessageA(settings_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(settings_) != 0; }));
    ASSERT_TRUE(app_->WaitForInputHandled(10000));
    EXPECT_FALSE(IsWindowEnabled(app_->Main()));

    PostMessageA(settings_, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntilSettingsClosed());
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(app_->Main()) != 0; }));
}

TEST_F(SettingsWindowTest, CommandQueuedBehindSaveOpensAFreshUsableWindow)
{
    StartProgram("settings_queued");
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    ASSERT_TRUE(WaitForFocusOn(Child(kBrowseButton)));
    const HWND closing = settings_;
    const std::string desktop = DesktopFolder();

    // "保存设置" and another settings command right behind it: the new window
    // is built while the saved one is still closing.
    bool suspendedOk = false;
    const bool closed = app_->Save(NewSetDat(desktop), [&] {
        {
            const ThreadSuspended suspended(GetWindowThreadProcessId(app_->Main(), nullptr));
            suspendedOk = suspended.Ok();
            if (!suspendedOk) return false;
            ClickSave();
            PostMessageA(app_->Main(), WM_COMMAND, kParameterSettingsCommand, 0);
        }
        return WaitUntil([&] { return !IsWindow(closing); }, 10000);
    });
    ASSERT_TRUE(suspendedOk);
    ASSERT_TRUE(closed) << "the saved window";
    settings_ = WaitForTopWindow(app_->Pid(), "ClipToTextWindow", kSettingsTitle, 10000);
    ASSERT_TRUE(settings_) << "no visible settings window";
    ASSERT_TRUE(app_->WaitForMessageLoop(10000));
    EXPECT_EQ(AllSettingsWindows(app_->Pid()), std::vector<HWND>{settings_}) << "exactly one, and visible";
    EXPECT_EQ(ReadFileBytes(SetDat()), NewSetDat(desktop));

    // It works as any opening does: active, modal, and its save closes it.
    EXPECT_TRUE(IsWindowEnabled(settings_));
    EXPECT_FALSE(IsWindowEnabled(app_->Main()));
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == settings_; }));
    EXPECT_TRUE(WaitForFocusOn(Child(kBrowseButton)));
    EXPECT_EQ(TextOf(Child(kFolderBox)), desktop);
    ASSERT_NO_FATAL_FAILURE(SaveSettings(NewSetDat(desktop)));

    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(app_->Main()) != 0; }));
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == app_->Main(); }));
    EXPECT_TRUE(AllSettingsWindows(app_->Pid()).empty());
    RightClickMainBackground(app_->Main());
    EXPECT_TRUE(PopupMenuOf(*app_, 5000)) << "the main window takes input again";
    PressKey(VK_ESCAPE);
}

// The settings window closes under its own browse dialog: the two modal
// states end out of order, and the main window must still come back.
TEST_F(SettingsWindowTest, SaveDispatchedUnderTheBrowseDialogClosesBoth)
{
    StartProgram("settings_save_under_browse");
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    const std::string desktop = DesktopFolder();
    const HWND dialog = OpenBrowseDialog();
    ASSERT_TRUE(dialog);

    // The dialog's own loop dispatches a click posted to the disabled window.
    ASSERT_NO_FATAL_FAILURE(SaveSettings(NewSetDat(desktop)));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, 10000));
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(app_->Main()) != 0; }));
    ASSERT_TRUE(app_->Running());
    EXPECT_EQ(ReadFileBytes(SetDat()), NewSetDat(desktop));
    RightClickMainBackground(app_->Main());
    EXPECT_TRUE(PopupMenuOf(*app_, 5000)) << "the main window takes input again";
    PressKey(VK_ESCAPE);
}
