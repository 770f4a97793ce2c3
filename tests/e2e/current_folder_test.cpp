// 保存到当前文件夹: the popup item that makes a click and the hot key save
// into the folder open in File Explorer, and where the save went when no
// such folder can be found.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/popup_picture.h"

using namespace e2e;

namespace {

constexpr DWORD kSlow = 20000;  // the machine is shared and Wine is slow
constexpr std::size_t kCurrentFolderItem = 3;  // the popup's fourth item
constexpr std::size_t kOpenSaveFolderItem = 4;
constexpr POINT kBackground{4, 70};

// Explorer's windows: ExplorerWClass under Wine, CabinetWClass on Windows.
std::vector<HWND> ExplorerWindows()
{
    std::vector<HWND> found;
    EnumWindows(
        [](HWND w, LPARAM param) {
            const std::string name = ClassOf(w);
            if (IsWindowVisible(w) && (name == "ExplorerWClass" || name == "CabinetWClass"))
                reinterpret_cast<std::vector<HWND>*>(param)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Waits for an Explorer window titled `title` that is not among `before`.
HWND WaitForNewExplorerWindow(const std::vector<HWND>& before, const std::string& title)
{
    HWND found = nullptr;
    WaitUntil(
        [&] {
            for (HWND w : ExplorerWindows())
                if (std::find(before.begin(), before.end(), w) == before.end() && TextOf(w) == title) found = w;
            return found != nullptr;
        },
        kSlow);
    return found;
}

// Whether a DLL of that file name is loaded in the process.
bool Loaded(DWORD pid, const char* name)
{
    for (const std::string& path : ModulesOf(pid)) {
        const std::size_t slash = path.rfind('\\');
        if (_stricmp(path.c_str() + (slash == std::string::npos ? 0 : slash + 1), name) == 0) return true;
    }
    return false;
}

// The class of the desktop's window, for a window of the test's own that
// the program takes for the desktop.
bool RegisterDesktopClass()
{
    WNDCLASSA desktopClass{};
    desktopClass.lpfnWndProc = DefWindowProcA;
    desktopClass.hInstance = GetModuleHandleA(nullptr);
    desktopClass.lpszClassName = "Progman";
    return RegisterClassA(&desktopClass) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

class CurrentFolder : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetEnvironmentVariableA("CLIPTEXT_NOTICE_MS", nullptr);
        // The Explorer windows a test opened go with it.
        for (HWND w : ExplorerWindows())
            if (std::find(explorersBefore_.begin(), explorersBefore_.end(), w) == explorersBefore_.end())
                PostMessageA(w, WM_CLOSE, 0, 0);
    }

    void Start(const std::string& name, const Bytes& settings)
    {
        explorersBefore_ = ExplorerWindows();
        // A notice stays a minute: one that goes went at a click.
        SetEnvironmentVariableA("CLIPTEXT_NOTICE_MS", "60000");
        name_ = name;
        folder_ = FreshProgramFolder(name);
        MakeFolder(Out());
        EmptyFolder(Out());
        ASSERT_TRUE(WriteFileBytes(folder_ + "\\Set.dat", "[Set]\r\nHH=" + Out() + "\r\n" + settings));
        app_ = std::make_unique<App>(folder_);
        ASSERT_TRUE(app_->WaitForMessageLoop(kSlow));
        app_->Watch(Out());
    }
    void Restart() { ASSERT_TRUE(StartAgain(app_, folder_, kSlow)); }

    // Named apart from every other test's folder, as Explorer titles its
    // window with the folder's name: a window of another test, late, is not this one's.
    std::string Out() const { return folder_ + "\\" + OutName(); }
    std::string OutName() const { return "存到这里 " + name_ + " " + std::to_string(GetCurrentProcessId()); }
    std::string SetDat() const { return ReadFileBytes(folder_ + "\\Set.dat").value_or(""); }

    HWND Popup() const { return PopupOf(app_->Pid()); }

    HWND OpenPopup() const { return e2e::OpenPopup(*app_, kSlow); }

    PopupPicture::Item ItemShown(std::size_t index) const
    {
        const HWND popup = OpenPopup();
        PopupPicture::Item item = PopupPicture::Item::Missing;
        if (popup) WaitUntil([&] { return (item = picture_.ItemShown(popup, index)) != PopupPicture::Item::Missing; }, kSlow);
        PressKey(VK_ESCAPE);
        WaitUntil([&] { return Popup() == nullptr; }, kSlow);
        return item;
    }

    // Chosen with the keys, as a user without a mouse would.
    void Choose(std::size_t index) const
    {
        ASSERT_TRUE(OpenPopup()) << "no popup";
        for (std::size_t i = 0; i <= index; ++i) PressKey(VK_DOWN);
        PressKey(VK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return Popup() == nullptr; }, kSlow));
        ASSERT_TRUE(app_->WaitForMessageLoop(kSlow));
    }

    const PopupPicture picture_{MainPopupItems()};
    std::vector<HWND> explorersBefore_;
    std::string name_;
    std::string folder_;
    std::unique_ptr<App> app_;
};

TEST_F(CurrentFolder, TheItemIsOffAtFirstAndIsKeptAcrossARestart)
{
    using Item = PopupPicture::Item;
    ASSERT_NO_FATAL_FAILURE(Start("current_folder_item", ""));
    EXPECT_EQ(ItemShown(kCurrentFolderItem), Item::Unchecked);
    ASSERT_NO_FATAL_FAILURE(Choose(kCurrentFolderItem));
    EXPECT_EQ(ItemShown(kCurrentFolderItem), Item::Checked);
    EXPECT_EQ(SetDat(), "[Set]\r\nHH=" + Out() + "\r\nSaveToCurrentFolder=1\r\n");

    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(ItemShown(kCurrentFolderItem), Item::Checked);
    ASSERT_NO_FATAL_FAILURE(Choose(kCurrentFolderItem));
    EXPECT_EQ(ItemShown(kCurrentFolderItem), Item::Unchecked);
    EXPECT_EQ(SetDat(), "[Set]\r\nHH=" + Out() + "\r\nSaveToCurrentFolder=0\r\n");
}

// Under Wine the shell lists no Explorer window (the list its explorer.exe
// serves counts none), so the lookup finds none and the settings' folder stands in:
// the notice says so, as it says after a hot key, and a click on it shows
// the file in Explorer.
TEST_F(CurrentFolder, WithNoExplorerFolderAClickSavesIntoTheSettingsFolderAndSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(Start("current_folder_none", "SaveToCurrentFolder=1\r\n"));
    const Bytes text = "当前文件夹 current";
    SetClipboardBytes(text);
    ASSERT_TRUE(app_->SaveByTime(text));
    ASSERT_EQ(app_->LastSave().written.size(), 1u) << app_->LastSave().Describe();
    const std::string path = app_->LastSave().written.front();
    EXPECT_EQ(path.rfind(Out() + "\\", 0), 0u) << path;
    const HWND notice = WaitForNotice(app_->Pid(), kSlow);
    ASSERT_TRUE(notice) << "a click whose folder the program chose told nothing";
    EXPECT_EQ(TextOf(notice), "已保存\r\n" + path + "\r\n资源管理器里没有打开的文件夹，已存到设置的保存文件夹。");

    const std::vector<HWND> before = ExplorerWindows();
    ASSERT_TRUE(ClickWindowCentre(notice));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(notice); }, kSlow)) << "a click did not remove the notice";
    EXPECT_TRUE(WaitForNewExplorerWindow(before, OutName())) << "no Explorer window on the folder";
    EXPECT_TRUE(app_->Answers());
}

// Where the user worked on the desktop last (a window of the desktop's class
// in front), the hot key and a click save onto the desktop, the one folder
// the program can choose under Wine, and the notice names exactly the file
// written, with one backslash before its name and no word of the settings'
// folder. The click is a real one: it brings the program in front of the
// desktop.
enum class Trigger { HotKey, Click };
struct DesktopRow {
    const char* name;
    Trigger trigger;
};
void PrintTo(const DesktopRow& row, std::ostream* os) { *os << row.name; }

class DesktopInFront : public CurrentFolder, public testing::WithParamInterface<DesktopRow> {};

TEST_P(DesktopInFront, SavesOntoTheDesktop)
{
    ASSERT_NO_FATAL_FAILURE(Start(std::string("current_folder_desktop_") + GetParam().name, "SaveToCurrentFolder=1\r\n"));
    ASSERT_TRUE(RegisterDesktopClass());
    ForeignWindow desktop("Progman");
    ASSERT_TRUE(desktop.ComeToFront());
    const Bytes text = std::string("桌面 ") + GetParam().name;
    SetClipboardBytes(text);
    EXPECT_TRUE(app_->Save(text, [&] {
        if (GetParam().trigger == Trigger::HotKey) {
            PressCombination(kDefaultHotKeyModifiers, kDefaultHotKeyKey);
        } else {
            SendMessageA(app_->DefineNameBox(), BM_SETCHECK, BST_UNCHECKED, 0);
            ClickWindowCentre(app_->PasteButton());
        }
        return WaitForNotice(app_->Pid(), kSlow) != nullptr;
    }));
    ASSERT_EQ(app_->LastSave().written.size(), 1u) << app_->LastSave().Describe();
    const std::string path = app_->LastSave().written.front();
    EXPECT_EQ(path.rfind(DesktopFolder(), 0), 0u) << path;
    const HWND notice = WaitForNotice(app_->Pid(), kSlow);
    ASSERT_TRUE(notice);
    const std::string said = TextOf(notice);
    EXPECT_EQ(said, "已保存\r\n" + path) << "one backslash between the folder and the name";
    EXPECT_TRUE(FileNamesIn(Out()).empty());
    DeleteFileA(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Desktop, DesktopInFront,
                         testing::Values(DesktopRow{"HotKey", Trigger::HotKey}, DesktopRow{"Click", Trigger::Click}),
                         [](const auto& info) { return std::string(info.param.name); });

// A click saves by the window the user came over from, however the program
// was reached: after a click from the desktop, the user goes to another
// window and comes back by the keyboard (as by Alt+Tab, which no click
// announces), and a click on the button, in a window already active, saves
// into the settings' folder, not onto the desktop left long before.
TEST_F(CurrentFolder, AClickAfterComingByTheKeyboardFollowsTheWindowLeftLast)
{
    ASSERT_NO_FATAL_FAILURE(Start("current_folder_keyboard", "SaveToCurrentFolder=1\r\n"));
    ASSERT_TRUE(RegisterDesktopClass());
    ForeignWindow desktop("Progman");
    ASSERT_TRUE(desktop.ComeToFront());
    SendMessageA(app_->DefineNameBox(), BM_SETCHECK, BST_UNCHECKED, 0);
    const auto clickAndTell = [&] {
        ClickWindowCentre(app_->PasteButton());
        return WaitForNotice(app_->Pid(), kSlow) != nullptr;
    };
    const Bytes first = "桌面之后 from the desktop";
    SetClipboardBytes(first);
    ASSERT_TRUE(app_->Save(first, clickAndTell));
    ASSERT_EQ(app_->LastSave().written.size(), 1u) << app_->LastSave().Describe();
    const std::string onDesktop = app_->LastSave().written.front();
    ASSERT_EQ(onDesktop.rfind(DesktopFolder(), 0), 0u) << "the first click did not save onto the desktop";

    // A right click takes the first notice away, and nothing else.
    const HWND notice = WaitForNotice(app_->Pid(), kSlow);
    ASSERT_TRUE(notice && ClickWindowCentre(notice, true));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(notice); }, kSlow));
    ForeignWindow other;
    ASSERT_TRUE(other.ComeToFront());
    ASSERT_TRUE(SetForegroundWindow(app_->Main()));
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == app_->Main(); }, kSlow));
    const Bytes second = "键盘之后 after the keyboard";
    SetClipboardBytes(second);
    ASSERT_TRUE(app_->Save(second, clickAndTell));
    ASSERT_EQ(app_->LastSave().written.size(), 1u) << app_->LastSave().Describe();
    const std::string path = app_->LastSave().written.front();
    EXPECT_EQ(path.rfind(Out() + "\\", 0), 0u) << path;
    DeleteFileA(onDesktop.c_str());
    if (path.rfind(DesktopFolder(), 0) == 0) DeleteFileA(path.c_str());
}

// The start stays as light with the item on: the shell comes with the first
// save that asks Explorer, not before the window shows. (Under Wine ole32 is
// in every started program already, so COM cannot be told apart here.)
TEST_F(CurrentFolder, WithTheItemOnTheShellLoadsOnlyAtTheFirstSave)
{
    ASSERT_NO_FATAL_FAILURE(Start("current_folder_light", "SaveToCurrentFolder=1\r\n"));
    ASSERT_FALSE(ModulesOf(app_->Pid()).empty()) << "the program's modules cannot be read";
    EXPECT_FALSE(Loaded(app_->Pid(), "shell32.dll"));
    SetClipboardBytes("轻 light");
    ASSERT_TRUE(app_->SaveByTime("轻 light"));
    EXPECT_TRUE(Loaded(app_->Pid(), "shell32.dll"));
}

// The desktop, the save folder of a first start, ends with a backslash: the
// file in a hot key's notice is shown all the same.
TEST_F(CurrentFolder, AClickOnANoticeOfASaveOntoTheDesktopShowsTheDesktop)
{
    ASSERT_NO_FATAL_FAILURE(Start("current_folder_desktop_notice", ""));
    ASSERT_TRUE(WriteFileBytes(folder_ + "\\Set.dat", ""));  // no folder: the desktop
    ASSERT_NO_FATAL_FAILURE(Restart());
    const Bytes text = "桌面提示 desktop notice";
    SetClipboardBytes(text);
    ForeignWindow foreign;
    ASSERT_TRUE(foreign.ComeToFront());
    EXPECT_TRUE(app_->Save(text, [&] {
        PressCombination(kDefaultHotKeyModifiers, kDefaultHotKeyKey);
        return WaitForNotice(app_->Pid(), kSlow) != nullptr;
    }));
    ASSERT_EQ(app_->LastSave().written.size(), 1u) << app_->LastSave().Describe();
    const std::string path = app_->LastSave().written.front();
    const HWND notice = WaitForNotice(app_->Pid(), kSlow);
    ASSERT_TRUE(notice);
    std::string desktop = DesktopFolder();
    desktop.pop_back();
    const std::vector<HWND> before = ExplorerWindows();
    ASSERT_TRUE(ClickWindowCentre(notice));
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(notice); }, kSlow)) << "a click did not remove the notice";
    EXPECT_TRUE(WaitForNewExplorerWindow(before, desktop.substr(desktop.rfind('\\') + 1)))
        << "no Explorer window on the desktop after a click on its notice; Explorer windows: " << [&] {
               std::string titles;
               for (HWND w : ExplorerWindows()) titles.append(TextOf(w)).append("; ");
               return titles;
           }();
    DeleteFileA(path.c_str());
}

// Collecting keeps the settings' folder and a click tells nothing, as before.
TEST_F(CurrentFolder, CollectingKeepsTheSettingsFolderAndAClickTellsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start("current_folder_collect", "SaveToCurrentFolder=1\r\nCollectIntoOneFile=1\r\n"));
    SetClipboardBytes("收集 collect");
    DWORD_PTR ignored = 0;
    ASSERT_TRUE(SendMessageTimeoutA(app_->PasteButton(), BM_CLICK, 0, 0, SMTO_NORMAL, 60000, &ignored));
    ASSERT_TRUE(app_->WaitForMessageLoop(kSlow));
    EXPECT_EQ(FileNamesIn(Out()).size(), 1u);
    EXPECT_TRUE(NoticesOf(app_->Pid()).empty());
}

// 打开保存文件夹 before any save shows the settings' folder.
TEST_F(CurrentFolder, OpenSaveFolderShowsTheSettingsFolderBeforeAnySave)
{
    ASSERT_NO_FATAL_FAILURE(Start("current_folder_open", ""));
    const std::vector<HWND> before = ExplorerWindows();
    ASSERT_NO_FATAL_FAILURE(Choose(kOpenSaveFolderItem));
    EXPECT_TRUE(WaitForNewExplorerWindow(before, OutName())) << "no Explorer window on the folder";
    EXPECT_TRUE(app_->Answers());
}

// 打开保存文件夹 after the saved file has gone (deleted, renamed) shows its
// folder all the same.
TEST_F(CurrentFolder, OpenSaveFolderShowsTheFolderOfASavedFileSinceDeleted)
{
    ASSERT_NO_FATAL_FAILURE(Start("current_folder_gone", ""));
    SetClipboardBytes("随后删除 deleted later");
    ASSERT_TRUE(app_->SaveByTime("随后删除 deleted later"));
    ASSERT_EQ(app_->LastSave().written.size(), 1u) << app_->LastSave().Describe();
    EmptyFolder(Out());
    const std::vector<HWND> before = ExplorerWindows();
    ASSERT_NO_FATAL_FAILURE(Choose(kOpenSaveFolderItem));
    EXPECT_TRUE(WaitForNewExplorerWindow(before, OutName())) << "no Explorer window on the folder";
    EXPECT_TRUE(app_->Answers());
}

}  // namespace
