// The system-wide hot key: set in the settings window, pressed while another
// program is in front, kept in Set.dat, and what happens when another
// program holds the combination.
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

constexpr DWORD kLong = 15000;  // generous: the machine running these is small and busy
constexpr std::size_t kSaveButton = 2;  // children of the settings window, top first
constexpr std::size_t kFolderBox = 4;
constexpr std::size_t kHotKeyBox = 15;
constexpr std::size_t kHotKeyNote = 16;
constexpr int kEntryId = 301;  // the input box's edit field
constexpr char kTakenNote[] = "已被其他程序占用";

LRESULT Ask(HWND window, UINT message, WPARAM wParam = 0)
{
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, message, wParam, 0, SMTO_NORMAL, 8000, &result);
    return static_cast<LRESULT>(result);
}

HWND ChildOf(HWND parent, std::size_t index)
{
    const std::vector<HWND> children = ChildrenOf(parent);
    return index < children.size() ? children[index] : nullptr;
}

// Whether this process can take the combination, which it gives back at
// once: false while a program holds it.
bool Free(HWND window, UINT modifiers, UINT key)
{
    if (!RegisterHotKey(window, 99, modifiers, key)) return false;
    UnregisterHotKey(window, 99);
    return true;
}

// A program folder whose Set.dat names a folder of its own.
class HotKeyTest : public testing::Test {
protected:
    void Start(const std::string& name, const std::string& moreSettings = "")
    {
        folder_ = FreshProgramFolder(name);
        MakeFolder(Out());
        WriteFileBytes(folder_ + "\\Set.dat", "[Set]\r\nHH=" + Out() + "\r\n" + moreSettings);
        Restart();
    }
    void Restart()
    {
        app_.reset();
        app_ = std::make_unique<App>(folder_);
        app_->Watch(Out());
    }
    std::string Out() const { return folder_ + "\\out"; }

    // Presses the combination with the foreign window in front; true once a
    // file of `text`'s size is complete (the texts of one test differ in size).
    bool SaveByHotKey(UINT modifiers, WORD key, const Bytes& text)
    {
        SetClipboardBytes(text);
        if (!foreign_.ComeToFront()) return false;
        return app_->Save(text, [&] {
            PressCombination(modifiers, key);
            return WaitUntil([&] { return CompleteFileIn(Out(), ".txt", text.size()); }, kLong);
        });
    }

    std::string folder_;
    std::unique_ptr<App> app_;
    ForeignWindow foreign_;
};

TEST_F(HotKeyTest, SetInTheSettingsWindowItSavesFromAnotherProgramAtOnceAndAfterARestart)
{
    Start("hotkey_set");
    const HWND settings = app_->OpenSettings(kLong);
    ASSERT_TRUE(settings);
    const HWND box = ChildOf(settings, kHotKeyBox);
    ASSERT_EQ(ClassOf(box), "msctls_hotkey32");
    // The folder box opens with the desktop; the test keeps its own folder.
    SetTextOf(ChildOf(settings, kFolderBox), Out());
    EXPECT_EQ(Ask(box, HKM_GETHOTKEY), MAKEWORD('V', HOTKEYF_CONTROL | HOTKEYF_SHIFT | HOTKEYF_ALT))
        << "the default is not shown";
    EXPECT_EQ(TextOf(ChildOf(settings, kHotKeyNote)), "");

    // As a user sets it: a click into the box, then the combination.
    ClickWindowCentre(box);
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(app_->Pid()) == box; }));
    PressCombination(MOD_CONTROL | MOD_ALT, 'K');
    ASSERT_TRUE(WaitUntil([&] { return Ask(box, HKM_GETHOTKEY) == MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_ALT); }))
        << "the box did not take the combination";
    PostMessageA(ChildOf(settings, kSaveButton), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(settings); }, kLong)) << "保存设置 did not close the window";
    const std::optional<Bytes> setDat = ReadFileBytes(folder_ + "\\Set.dat");
    ASSERT_TRUE(setDat);
    EXPECT_NE(setDat->find("HH=" + Out() + "\r\n"), std::string::npos) << *setDat;
    EXPECT_NE(setDat->find("HotKey=Ctrl+Alt+K\r\n"), std::string::npos) << *setDat;
    EXPECT_TRUE(Free(foreign_.Window(), kDefaultHotKeyModifiers, kDefaultHotKeyKey))
        << "the program kept the old combination";

    // At once, with another program in front.
    ASSERT_TRUE(SaveByHotKey(MOD_CONTROL | MOD_ALT, 'K', "热键保存 first\r\n")) << "the hot key saved nothing";
    ASSERT_EQ(app_->LastSave().written.size(), 1u) << app_->LastSave().Describe();
    const std::string file = app_->LastSave().written.front();
    EXPECT_EQ(ReadFileBytes(file), Bytes("热键保存 first\r\n"));
    const HWND notice = WaitForNotice(app_->Pid(), kLong);
    ASSERT_TRUE(notice) << "no 已保存 after a hot-key save";
    EXPECT_EQ(TextOf(notice), "已保存\r\n" + file);
    EXPECT_TRUE(foreign_.HasTheFocus()) << "the save took the focus from the program in front";

    // And after a restart, from Set.dat.
    Restart();
    ASSERT_TRUE(SaveByHotKey(MOD_CONTROL | MOD_ALT, 'K', "热键保存 second, after the restart\r\n"))
        << "the hot key saved nothing after the restart";
    EXPECT_EQ(app_->LastSave().written.size(), 1u) << app_->LastSave().Describe();
}

TEST_F(HotKeyTest, WithDefineNameTickedItOpensTheInputBoxInFrontWithTheFocusInItsBox)
{
    Start("hotkey_named");
    Ask(app_->DefineNameBox(), BM_CLICK);
    ASSERT_EQ(Ask(app_->DefineNameBox(), BM_GETCHECK), BST_CHECKED);
    const Bytes text = "命名 named\r\n";
    SetClipboardBytes(text);
    ASSERT_TRUE(foreign_.ComeToFront());
    const bool saved = app_->Save(text, [&] {
        PressCombination(kDefaultHotKeyModifiers, kDefaultHotKeyKey);
        const HWND box = WaitForTopWindow(app_->Pid(), "#32770", kInputBoxTitle, kLong);
        if (!box) {
            ADD_FAILURE() << "no input box came after the hot key";
            return false;
        }
        const HWND entry = GetDlgItem(box, kEntryId);
        EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == box; })) << "the input box is not in front";
        EXPECT_TRUE(WaitUntil([&] { return FocusOf(app_->Pid()) == entry; })) << "the focus is not in its box";

        // Pressed again from another program: the same box comes back to the front.
        EXPECT_TRUE(foreign_.ComeToFront());
        EXPECT_TRUE(BringToFrontBy(*app_, box, [] { PressCombination(kDefaultHotKeyModifiers, kDefaultHotKeyKey); }))
            << "the box stayed behind";
        EXPECT_EQ(TopWindowsOf(app_->Pid(), "#32770").size(), 1u);
        // The box is in front before its activation has given the focus back
        // to its box; keys typed in between would go to the dialog itself.
        EXPECT_TRUE(WaitUntil([&] { return FocusOf(app_->Pid()) == entry; })) << "the focus did not come back to its box";

        TypeText(L"热键命名");
        if (!WaitUntil([&] { return TextOf(entry) == "热键命名"; })) {
            ADD_FAILURE() << "the typed name did not arrive in the box: '" << TextOf(entry) << "'; "
                          << InputStateOf(app_->Pid()) << "; the other program's box holds '"
                          << TextOf(foreign_.Box()) << "'";
            return false;
        }
        PostMessageA(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        return WaitUntil([&] { return FileIsComplete(Out() + "\\热键命名.txt", text.size()); }, kLong);
    });
    EXPECT_TRUE(saved) << "the typed name was not saved";
    EXPECT_TRUE(app_->LastSave().Wrote(Out() + "\\热键命名.txt")) << app_->LastSave().Describe();
    // Its own focus inside is that program's business (a plain window keeps none).
    EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == foreign_.Window(); }))
        << "the program the user typed in did not come back to the front; " << InputStateOf(app_->Pid());
}

TEST_F(HotKeyTest, ACombinationAnotherProgramHoldsLeavesTheProgramRunningAndIsShownAsTaken)
{
    ASSERT_TRUE(RegisterHotKey(foreign_.Window(), 1, kDefaultHotKeyModifiers, kDefaultHotKeyKey))
        << "something else holds the default combination";
    Start("hotkey_taken");
    EXPECT_TRUE(app_->Answers());
    SetClipboardBytes("点击 click\r\n");
    EXPECT_TRUE(app_->SaveByTime("点击 click\r\n"));
    EXPECT_EQ(app_->LastSave().written.size(), 1u) << "a click no longer saves: " << app_->LastSave().Describe();

    HWND settings = app_->OpenSettings(kLong);
    ASSERT_TRUE(settings);
    const HWND box = ChildOf(settings, kHotKeyBox);
    const HWND note = ChildOf(settings, kHotKeyNote);
    SetTextOf(ChildOf(settings, kFolderBox), Out());
    EXPECT_EQ(Ask(box, HKM_GETHOTKEY), MAKEWORD('V', HOTKEYF_CONTROL | HOTKEYF_SHIFT | HOTKEYF_ALT));
    EXPECT_EQ(TextOf(note), kTakenNote) << "at the opening";

    // A newly chosen combination that is taken as well: stored, said, and the
    // window stays for another choice.
    ASSERT_TRUE(RegisterHotKey(foreign_.Window(), 2, MOD_CONTROL | MOD_ALT, 'J'));
    Ask(box, HKM_SETHOTKEY, MAKEWORD('J', HOTKEYF_CONTROL | HOTKEYF_ALT));
    PostMessageA(ChildOf(settings, kSaveButton), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] {
        const std::optional<Bytes> setDat = ReadFileBytes(folder_ + "\\Set.dat");
        return setDat && setDat->find("HotKey=Ctrl+Alt+J") != std::string::npos;
    })) << "保存设置 did not store the combination";
    ASSERT_TRUE(app_->WaitForMessageLoop(kLong));
    EXPECT_TRUE(IsWindow(settings)) << "the window closed over a taken combination";
    EXPECT_EQ(TextOf(note), kTakenNote) << "after 保存设置";

    // Once the other program lets go, 保存设置 puts it in force and closes.
    UnregisterHotKey(foreign_.Window(), 2);
    PostMessageA(ChildOf(settings, kSaveButton), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(settings); }, kLong));
    EXPECT_FALSE(Free(foreign_.Window(), MOD_CONTROL | MOD_ALT, 'J')) << "the program does not hold it";
    ASSERT_TRUE(SaveByHotKey(MOD_CONTROL | MOD_ALT, 'J', "终于 at last\r\n"));
    UnregisterHotKey(foreign_.Window(), 1);
}

TEST_F(HotKeyTest, AnEmptyBoxMeansNoHotKeyFromThenOn)
{
    Start("hotkey_none");
    const HWND settings = app_->OpenSettings(kLong);
    ASSERT_TRUE(settings);
    SetTextOf(ChildOf(settings, kFolderBox), Out());
    const HWND box = ChildOf(settings, kHotKeyBox);
    ClickWindowCentre(box);
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(app_->Pid()) == box; }));
    PressKey(VK_BACK);
    ASSERT_TRUE(WaitUntil([&] { return Ask(box, HKM_GETHOTKEY) == 0; })) << "Backspace did not empty the box";
    PostMessageA(ChildOf(settings, kSaveButton), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(settings); }, kLong));
    const std::optional<Bytes> setDat = ReadFileBytes(folder_ + "\\Set.dat");
    ASSERT_TRUE(setDat);
    EXPECT_NE(setDat->find("HotKey=None\r\n"), std::string::npos) << *setDat;
    EXPECT_TRUE(Free(foreign_.Window(), kDefaultHotKeyModifiers, kDefaultHotKeyKey)) << "at once";
    Restart();
    EXPECT_TRUE(Free(foreign_.Window(), kDefaultHotKeyModifiers, kDefaultHotKeyKey)) << "after a restart";
}

// Values of HotKey in Set.dat that the program cannot read give the default;
// "None" gives none. Which the program holds shows in whether the test can
// take the default itself.
struct SetDatRow {
    const char* name;
    Bytes value;
    bool holdsDefault;
};
void PrintTo(const SetDatRow& row, std::ostream* out) { *out << row.name; }

class HotKeyInSetDat : public HotKeyTest, public testing::WithParamInterface<SetDatRow> {};

TEST_P(HotKeyInSetDat, StartsWithTheDefaultOrNone)
{
    const SetDatRow& row = GetParam();
    Start(std::string("hotkey_setdat_") + row.name, "HotKey=" + row.value + "\r\n");
    EXPECT_TRUE(app_->Answers());
    EXPECT_EQ(Free(foreign_.Window(), kDefaultHotKeyModifiers, kDefaultHotKeyKey), !row.holdsDefault);
}

INSTANTIATE_TEST_SUITE_P(
    Values, HotKeyInSetDat,
    testing::Values(SetDatRow{"Garbage", "?? 快捷键 ??", true}, SetDatRow{"OutOfRange", "Ctrl+F99", true},
                    SetDatRow{"Empty", "", true}, SetDatRow{"VeryLong", "Ctrl+" + Bytes(30000, 'A'), true},
                    SetDatRow{"None", "None", false}),
    [](const testing::TestParamInfo<SetDatRow>& info) { return std::string(info.param.name); });

TEST_F(HotKeyTest, WhileTheSettingsWindowIsOpenItBringsThatWindowForwardAndSavesNothing)
{
    Start("hotkey_settings_open");
    SetClipboardBytes("设置窗口打开时 settings open\r\n");
    const HWND settings = app_->OpenSettings(kLong);
    ASSERT_TRUE(settings);
    ASSERT_TRUE(foreign_.ComeToFront());
    EXPECT_TRUE(BringToFrontBy(*app_, settings, [] { PressCombination(kDefaultHotKeyModifiers, kDefaultHotKeyKey); }))
        << "the settings window stayed behind; " << InputStateOf(app_->Pid());
    ASSERT_TRUE(app_->WaitForInputHandled(kLong));
    EXPECT_TRUE(FileNamesIn(Out()).empty()) << "the hot key saved while the settings window was open";
    EXPECT_TRUE(NoticesOf(app_->Pid()).empty());
    PostMessageA(settings, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(settings); }, kLong));
}

// The box takes no combination without Ctrl or Alt: a plain key and Shift
// with a key become that key with Ctrl+Alt, as the program's rules for the
// box say, so that no key the user types elsewhere is taken from them.
TEST_F(HotKeyTest, TheBoxTurnsAPlainKeyOrShiftWithAKeyIntoCtrlAlt)
{
    Start("hotkey_rules");
    const HWND settings = app_->OpenSettings(kLong);
    ASSERT_TRUE(settings);
    const HWND box = ChildOf(settings, kHotKeyBox);
    ClickWindowCentre(box);
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(app_->Pid()) == box; }));
    PressKey('K');
    EXPECT_TRUE(WaitUntil([&] { return Ask(box, HKM_GETHOTKEY) == MAKEWORD('K', HOTKEYF_CONTROL | HOTKEYF_ALT); }))
        << "a plain K gave " << std::hex << Ask(box, HKM_GETHOTKEY);
    PressCombination(MOD_SHIFT, 'J');
    EXPECT_TRUE(WaitUntil([&] { return Ask(box, HKM_GETHOTKEY) == MAKEWORD('J', HOTKEYF_CONTROL | HOTKEYF_ALT); }))
        << "Shift+J gave " << std::hex << Ask(box, HKM_GETHOTKEY);
    PostMessageA(settings, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(settings); }, kLong));
}

}  // namespace
