// One program per program file: a second start of the same file calls the
// running one forward and ends; copies in other folders run side by side; a
// killed program never blocks the next start.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/e2e/harness.h"

using namespace e2e;

namespace {

constexpr DWORD kSlow = 20000;

// The visible main windows of every program started from `exe`'s folder.
std::size_t MainWindowsOf(DWORD pid) { return TopWindowsOf(pid, "ClipToTextWindow").size(); }

TEST(SingleInstance, ASecondStartOfTheSameFileBringsTheFirstForwardAndEndsWithZero)
{
    // The second folder's name has characters code page 936 lacks.
    for (const wchar_t* name : {L"single_same", L"single_same_\uAE40\uBBFC"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        const std::wstring exe = FreshProgramFile(name);
        const App first(exe);
        ForeignWindow foreign;
        ASSERT_TRUE(foreign.ComeToFront());
        ASSERT_TRUE(first.WaitForInputHandled(kSlow));

        Process second(exe);
        EXPECT_EQ(second.WaitForExit(kSlow), std::optional<DWORD>(0));
        EXPECT_EQ(MainWindowsOf(second.Pid()), 0u) << "the second start opened a window";
        EXPECT_EQ(MainWindowsOf(first.Pid()), 1u);
        EXPECT_TRUE(WaitUntil([&] { return GetForegroundWindow() == first.Main(); }, kSlow))
            << "the first program did not come forward";
        EXPECT_TRUE(first.Answers());
    }
}

// The running program comes forward as the user left it: the focus on the
// control that had it, not back on the first one.
TEST(SingleInstance, ASecondStartLeavesTheFocusWhereItWas)
{
    const std::string folder = FreshProgramFolder("single_focus");
    const App first(folder);
    const HWND paste = first.PasteButton();
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(first.Pid()) == paste; }, kSlow));
    PressKey(VK_TAB);
    HWND focus = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (focus = FocusOf(first.Pid())) != nullptr && focus != paste; }, kSlow))
        << "Tab did not move the focus";
    ForeignWindow foreign;
    ASSERT_TRUE(foreign.ComeToFront());

    Process second(folder + "\\ClipToText.exe");
    EXPECT_EQ(second.WaitForExit(kSlow), std::optional<DWORD>(0));
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == first.Main(); }, kSlow))
        << "the first program did not come forward";
    EXPECT_TRUE(WaitUntil([&] { return FocusOf(first.Pid()) == focus; }, kSlow))
        << "the focus moved; " << InputStateOf(first.Pid());
}

TEST(SingleInstance, CopiesInOtherFoldersRunSideBySide)
{
    const App one(FreshProgramFolder("single_one"));
    const App other(FreshProgramFolder("single_other"));
    EXPECT_TRUE(one.Answers());
    EXPECT_TRUE(other.Answers());
    EXPECT_EQ(MainWindowsOf(one.Pid()), 1u);
    EXPECT_EQ(MainWindowsOf(other.Pid()), 1u);
}

// Both folders are "C:\e2e\??" in code page 936.
TEST(SingleInstance, CopiesInFoldersThatDifferInCharactersTheCodePageLacksRunSideBySide)
{
    const App one(FreshProgramFile(L"\uAE40\uBBFC"));
    const App other(FreshProgramFile(L"\uC900\uC11C"));
    EXPECT_TRUE(one.Answers());
    EXPECT_TRUE(other.Answers());
    EXPECT_EQ(MainWindowsOf(one.Pid()), 1u);
    EXPECT_EQ(MainWindowsOf(other.Pid()), 1u);
}

TEST(SingleInstance, AKilledProgramDoesNotBlockTheNextStart)
{
    const std::string folder = FreshProgramFolder("single_killed");
    {
        const App killed(folder);
        ASSERT_TRUE(TerminateProcess(killed.Process(), 1));
        ASSERT_EQ(WaitForSingleObject(killed.Process(), kSlow), WAIT_OBJECT_0);
    }
    const App next(folder);  // waits for its main window
    EXPECT_TRUE(next.Answers());
}

}  // namespace
