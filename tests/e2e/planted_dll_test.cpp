// A DLL left beside the program (a Downloads folder may hold anything) does
// not run: the program's DLLs come from the system folder only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/harness.h"

using namespace e2e;

namespace {

constexpr DWORD kSlow = 10000;  // the machine is shared and Wine is slow

// Where the settings window keeps its "浏览..." button among its children.
constexpr std::size_t kBrowseButton = 3;

// Under Wine 8 a shcore.dll beside the exe is loaded when shell32 comes in
// (or the program asks for a monitor's scale) and runs; uxtheme, version, msimg32 and the other DLLs the program brings
// in through start-up and the folder dialog are taken from Wine's own even
// when a file of that name lies beside it, so they would prove nothing here.
TEST(PlantedDll, LeavesNoMarkThroughStartAndTheFolderDialog)
{
    const std::string folder = FreshProgramFolder("planted");
    const std::string planted = folder + "\\shcore.dll";
    ASSERT_TRUE(CopyFileA((OwnFolder() + "\\planted_dll.dll").c_str(), planted.c_str(), FALSE));
    const std::string mark = planted + ".mark";
    // A kept place: fitting it onto its monitor asks for the monitor's scale.
    ASSERT_TRUE(WriteFileBytes(folder + "\\Set.dat", "[Set]\r\nWindowLeft=100\r\nWindowTop=100\r\n"));
    {
        App app(folder);
        const HWND settings = app.OpenSettings(kSlow);
        ASSERT_TRUE(settings) << "the settings window did not appear";
        const std::vector<HWND> children = ChildrenOf(settings);
        ASSERT_GT(children.size(), kBrowseButton);
        PostMessageA(children[kBrowseButton], BM_CLICK, 0, 0);  // its handler runs the dialog's loop
        const HWND dialog = WaitForTopWindow(app.Pid(), "#32770", nullptr, kSlow);
        ASSERT_TRUE(dialog) << "the folder dialog did not appear";
        PostMessageA(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }, kSlow));
        PostMessageA(settings, WM_CLOSE, 0, 0);
        PostMessageA(app.Main(), WM_CLOSE, 0, 0);
        ASSERT_EQ(app.WaitForExit(kSlow), 0u) << "the program did not end normally";
    }
    EXPECT_EQ(GetFileAttributesA(mark.c_str()), INVALID_FILE_ATTRIBUTES) << "the DLL beside the program ran";
}

}  // namespace
