#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/explorer_folder.h"
#include "tests/unit/fake_shell_windows.h"
#include "tests/unit/temp_folder.h"

namespace {

struct ChoiceCase {
    const char* name;
    std::optional<std::vector<ShownFolder>> shown;  // none: the shell did not answer in time
    bool desktopInFront;
    WorkingFolderFound found;
    std::wstring path;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class WorkingFolderChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(WorkingFolderChoice, FollowsTheTopmostWindowAndTellsWhyItFoundNone)
{
    const ChoiceCase& c = GetParam();
    const WorkingFolder chosen = ChooseWorkingFolder(c.shown ? &*c.shown : nullptr, c.desktopInFront);
    EXPECT_EQ(chosen.found, c.found);
    EXPECT_EQ(chosen.path, c.path);
}

const std::wstring kA = L"C:\\a", kB = L"D:\\工作\\b", kNone;

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkingFolderChoice,
    testing::Values(
        ChoiceCase{"OneWindow", std::vector<ShownFolder>{{7, kA}}, false, WorkingFolderFound::Explorer, kA},
        ChoiceCase{"TopmostFirstInTheList", std::vector<ShownFolder>{{2, kA}, {5, kB}}, false,
                   WorkingFolderFound::Explorer, kA},
        ChoiceCase{"TopmostLastInTheList", std::vector<ShownFolder>{{9, kA}, {4, kB}}, false,
                   WorkingFolderFound::Explorer, kB},
        ChoiceCase{"TopmostAtTheVeryTop", std::vector<ShownFolder>{{1, kA}, {0, kB}, {3, kNone}}, false,
                   WorkingFolderFound::Explorer, kB},
        // This PC in front: not the folder of a window behind it.
        ChoiceCase{"TopmostIsVirtual", std::vector<ShownFolder>{{6, kA}, {2, kNone}}, false,
                   WorkingFolderFound::None, kNone},
        ChoiceCase{"VirtualBehindTheTopmost", std::vector<ShownFolder>{{6, kNone}, {2, kA}}, false,
                   WorkingFolderFound::Explorer, kA},
        ChoiceCase{"NoWindow", std::vector<ShownFolder>{}, false, WorkingFolderFound::None, kNone},
        ChoiceCase{"TimedOut", std::nullopt, false, WorkingFolderFound::TimedOut, kNone},
        ChoiceCase{"DesktopInFrontOverAWindow", std::vector<ShownFolder>{{0, kA}}, true,
                   WorkingFolderFound::Desktop, kNone},
        ChoiceCase{"DesktopInFrontWhileTheShellIsSilent", std::nullopt, true, WorkingFolderFound::Desktop,
                   kNone}),
    [](const auto& info) { return std::string(info.param.name); });

// The lookup itself, in front of a window of the test's own whose class is
// the desktop's or another. Under Wine the shell lists no Explorer window
// (its list, served by its explorer.exe, counts none), so the lookup answers
// none there.
struct FrontCase {
    const char* name;
    const char* className;
    WorkingFolderFound found;
};

void PrintTo(const FrontCase& c, std::ostream* os) { *os << c.name; }

class WorkingFolderLookup : public testing::TestWithParam<FrontCase> {};

TEST_P(WorkingFolderLookup, TellsTheDesktopInFrontAndAnswersWithoutExplorer)
{
    const FrontCase& c = GetParam();
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = c.className;
    ASSERT_TRUE(RegisterClassA(&wc));
    const HWND front = CreateWindowExA(0, c.className, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(front);
    // Time enough for a busy machine: the answer, not its speed, is checked.
    const WorkingFolder found = FindWorkingFolder(front, 30000);
    EXPECT_EQ(found.found, c.found);
    EXPECT_TRUE(found.path.empty());
    DestroyWindow(front);
    UnregisterClassA(c.className, wc.hInstance);
}

INSTANTIATE_TEST_SUITE_P(Fronts, WorkingFolderLookup,
                         testing::Values(FrontCase{"Progman", "Progman", WorkingFolderFound::Desktop},
                                         FrontCase{"WorkerW", "WorkerW", WorkingFolderFound::Desktop},
                                         FrontCase{"AnotherProgram", "Progman2", WorkingFolderFound::None},
                                         FrontCase{"ADesktopLookAlike", "Prog", WorkingFolderFound::None}),
                         [](const auto& info) { return std::string(info.param.name); });

// The lookup through a list of Explorer windows of the test's own, made in
// place of the shell's: Wine's counts none, and its explorer.exe holds the
// class, so that a list served by another process is never the one asked.
// The windows are real ones of the test, stacked in a known order.
std::vector<fake_shell::Window> g_listed;
HANDLE g_letGo = nullptr;
LONG g_listsMade = 0;

HRESULT WINAPI MakeTestList(REFCLSID clsid, IUnknown*, DWORD, REFIID iid, void** object)
{
    InterlockedIncrement(&g_listsMade);
    *object = nullptr;
    if (clsid != CLSID_ShellWindows) return REGDB_E_CLASSNOTREG;
    auto* list = new fake_shell::ShellWindows(g_listed, g_letGo);
    const HRESULT result = list->QueryInterface(iid, object);
    list->Release();
    return result;
}

constexpr int kNoFolder = -1;
constexpr int kAFile = 3;  // a file, as a ZIP file's root is: no folder to save into

struct Listed {
    fake_shell::Answer answer;
    int folder;  // one of the test's folders, kAFile or kNoFolder
    int place;   // in the z-order among the test's windows, 0 in front
    bool shown = true;
};

struct ListCase {
    const char* name;
    std::vector<Listed> listed;  // in the list's order
    WorkingFolderFound found;
    int folder;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class StackedWindows {
public:
    StackedWindows()
    {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kClass;
        RegisterClassA(&wc);
    }
    ~StackedWindows()
    {
        for (HWND w : windows_) DestroyWindow(w);
        UnregisterClassA(kClass, GetModuleHandleA(nullptr));
    }
    HWND Add(bool shown)
    {
        windows_.push_back(CreateWindowExA(WS_EX_NOACTIVATE, kClass, "", WS_POPUP | (shown ? WS_VISIBLE : 0), 0, 0,
                                           40, 40, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
        return windows_.back();
    }
    // Brings the windows to the top one by one, the last in front.
    static void Stack(const std::vector<HWND>& backToFront)
    {
        for (HWND w : backToFront) SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // Whether `frontToBack` is the order of the windows from the top down.
    static bool InOrder(const std::vector<HWND>& frontToBack)
    {
        std::size_t next = 0;
        for (HWND w = GetTopWindow(nullptr); w && next < frontToBack.size(); w = GetWindow(w, GW_HWNDNEXT))
            if (w == frontToBack[next]) ++next;
        return next == frontToBack.size();
    }

private:
    static constexpr const char* kClass = "ExplorerLookAlike";
    std::vector<HWND> windows_;
};

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

class WorkingFolderThroughList : public test_files::TempFolder, public testing::WithParamInterface<ListCase> {
protected:
    WorkingFolderThroughList() : TempFolder("explorer_lookup") {}
};

TEST_P(WorkingFolderThroughList, FollowsTheTopmostWindowShowingAFolder)
{
    const ListCase& c = GetParam();
    std::vector<std::wstring> folders;
    for (const char* name : {"a", "b", "c"}) {
        ASSERT_TRUE(CreateDirectoryA((folder_ + name).c_str(), nullptr));
        folders.push_back(Wide(folder_ + name));
    }
    ASSERT_TRUE(test_files::Put(folder_ + "d.zip", "PK"));
    folders.push_back(Wide(folder_ + "d.zip"));

    StackedWindows stacked;
    g_listed.clear();
    std::vector<HWND> frontToBack(c.listed.size());
    for (const Listed& l : c.listed) {
        const HWND w = stacked.Add(l.shown);
        ASSERT_TRUE(w);
        g_listed.push_back({w, l.answer, l.folder == kNoFolder ? std::wstring() : folders[static_cast<std::size_t>(l.folder)]});
        frontToBack[static_cast<std::size_t>(l.place)] = w;
    }
    StackedWindows::Stack(std::vector<HWND>(frontToBack.rbegin(), frontToBack.rend()));
    ASSERT_TRUE(StackedWindows::InOrder(frontToBack)) << "the test's windows are not stacked as the case needs";

    const WorkingFolder found = FindWorkingFolder(nullptr, 30000, MakeTestList);
    EXPECT_EQ(found.found, c.found);
    EXPECT_EQ(found.path, c.folder == kNoFolder ? std::wstring() : folders[static_cast<std::size_t>(c.folder)]);
}

using fake_shell::Answer;
INSTANTIATE_TEST_SUITE_P(
    Listed, WorkingFolderThroughList,
    testing::Values(
        ListCase{"OneWindow", {{Answer::Folder, 0, 0}}, WorkingFolderFound::Explorer, 0},
        ListCase{"TopmostOfThreeListedSecond",
                 {{Answer::Folder, 0, 1}, {Answer::Folder, 1, 0}, {Answer::Folder, 2, 2}},
                 WorkingFolderFound::Explorer, 1},
        ListCase{"TopmostOfThreeListedLast",
                 {{Answer::Folder, 0, 2}, {Answer::Folder, 1, 1}, {Answer::Folder, 2, 0}},
                 WorkingFolderFound::Explorer, 2},
        // This PC in front: not the folder of a window behind it.
        ListCase{"ThisPcInFront", {{Answer::Folder, 0, 1}, {Answer::Virtual, kNoFolder, 0}}, WorkingFolderFound::None,
                 kNoFolder},
        ListCase{"ThisPcBehind", {{Answer::Virtual, kNoFolder, 1}, {Answer::Folder, 0, 0}},
                 WorkingFolderFound::Explorer, 0},
        ListCase{"AZipFileInFront", {{Answer::Folder, 0, 1}, {Answer::Folder, kAFile, 0}}, WorkingFolderFound::None,
                 kNoFolder},
        ListCase{"NoWindow", {}, WorkingFolderFound::None, kNoFolder},
        // An item that gives no browser is no Explorer window: the one behind counts.
        ListCase{"AWindowInFrontRefuses", {{Answer::Refuses, 0, 0}, {Answer::Folder, 1, 1}},
                 WorkingFolderFound::Explorer, 1},
        ListCase{"AHiddenWindowInFront", {{Answer::Folder, 0, 0, false}, {Answer::Folder, 1, 1}},
                 WorkingFolderFound::Explorer, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Waits up to `ms` for `done`, asking again every few milliseconds.
template <typename Condition>
bool WaitUntil(Condition done, DWORD ms)
{
    const ULONGLONG end = GetTickCount64() + ms;
    while (!done()) {
        if (GetTickCount64() > end) return false;
        Sleep(10);
    }
    return true;
}

// An Explorer that never answers: the lookup gives up after its time, and
// while the shell keeps that lookup waiting, the next gives up at once
// without asking it again; once the shell answers, lookups ask it again.
TEST(WorkingFolderHungShell, GivesUpInTimeAndAsksNoMoreUntilTheShellAnswers)
{
    StackedWindows stacked;
    const HWND window = stacked.Add(true);
    ASSERT_TRUE(window);
    g_letGo = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(g_letGo);
    g_listed = {{window, Answer::Hangs, L""}};
    g_listsMade = 0;

    ULONGLONG start = GetTickCount64();
    EXPECT_EQ(FindWorkingFolder(nullptr, 500, MakeTestList).found, WorkingFolderFound::TimedOut);
    EXPECT_LT(GetTickCount64() - start, 2000u) << "the lookup did not give up in time";
    EXPECT_EQ(g_listsMade, 1);

    start = GetTickCount64();
    EXPECT_EQ(FindWorkingFolder(nullptr, 5000, MakeTestList).found, WorkingFolderFound::TimedOut);
    EXPECT_LT(GetTickCount64() - start, 2000u) << "a second lookup waited for a shell that keeps the first";
    EXPECT_EQ(g_listsMade, 1) << "a second lookup asked the hung shell again";

    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    std::wstring folder = Wide(temp);
    folder.pop_back();
    g_listed = {{window, Answer::Folder, folder}};
    SetEvent(g_letGo);
    WorkingFolder found;
    EXPECT_TRUE(WaitUntil([&] { return (found = FindWorkingFolder(nullptr, 30000, MakeTestList)).found != WorkingFolderFound::TimedOut; }, 30000));
    EXPECT_EQ(found.found, WorkingFolderFound::Explorer);
    EXPECT_EQ(found.path, folder);
    CloseHandle(g_letGo);
    g_letGo = nullptr;
}

}  // namespace
