#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/explorer_folder.h"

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
// (its list is not a registered class), so the lookup answers none there.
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

}  // namespace
