// The program file named by its wide path: the claim that lets one program
// run per program file, and the Run value that starts it at sign-in, for
// folders whose names the ANSI code page lacks (which Wine cannot make under
// a code-page-936 locale, so the end-to-end tests do not show them all).
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <string>

#include "config/save_directory.h"
#include "platform/sign_in_start.h"
#include "platform/single_instance.h"

namespace {

struct ClaimCase {
    const char* name;
    const wchar_t* one;
    const wchar_t* other;
    bool same;
};

void PrintTo(const ClaimCase& c, std::ostream* os) { *os << c.name; }

class ProgramClaim : public testing::TestWithParam<ClaimCase> {};

TEST_P(ProgramClaim, IsOneForOneFileAndAnotherForEachFolder)
{
    const ClaimCase& c = GetParam();
    const Text one = ClaimName(c.one);
    EXPECT_EQ(one == ClaimName(c.other), c.same) << one;
    EXPECT_EQ(one.rfind("Local\\ClipToText-", 0), 0u) << one;
    EXPECT_EQ(one.size(), 33u) << one;
    EXPECT_EQ(one.find('\\', 6), Text::npos) << one;
    EXPECT_EQ(one, ClaimName(c.one)) << "not the same at each start";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ProgramClaim,
    testing::Values(
        ClaimCase{"LetterCase", L"C:\\Tools\\ClipToText.exe", L"c:\\TOOLS\\cliptotext.EXE", true},
        ClaimCase{"LetterCaseBeyondAscii", L"C:\\\u00C9t\u00E9\\ClipToText.exe", L"C:\\\u00E9T\u00C9\\ClipToText.exe",
                  true},
        ClaimCase{"LetterCaseOfGreek", L"C:\\\u03A3\u03B1\\ClipToText.exe", L"C:\\\u03C3\u0391\\ClipToText.exe", true},
        ClaimCase{"OtherFolder", L"C:\\Tools\\ClipToText.exe", L"C:\\Tool\\ClipToText.exe", false},
        ClaimCase{"OtherFileName", L"C:\\Tools\\ClipToText.exe", L"C:\\Tools\\ClipToText2.exe", false},
        // Both are "C:\??\ClipToText.exe" in code page 936.
        ClaimCase{"FoldersTheCodePageLacks", L"C:\\\uAE40\uBBFC\\ClipToText.exe", L"C:\\\uC900\uC11C\\ClipToText.exe",
                  false},
        ClaimCase{"ChineseFolders", L"C:\\\u5DE5\u5177\\ClipToText.exe", L"C:\\\u5DE5\u4F5C\\ClipToText.exe", false}),
    [](const testing::TestParamInfo<ClaimCase>& info) { return std::string(info.param.name); });

TEST(ProgramFilePath, IsTheWidePathAndQuotedTheCommandThatStartsIt)
{
    wchar_t path[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
    EXPECT_EQ(ProgramFilePath(), path);
    EXPECT_EQ(ProgramFilePath(true), L"\"" + std::wstring(path) + L"\"");
}

// The Run value under a name of this test's own, so that no program of the
// desk starts at the next sign-in.
class SignInValue : public testing::Test {
protected:
    static constexpr wchar_t kName[] = L"ClipToTextUnitTest";
    static constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    void SetUp() override { RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kName); }
    void TearDown() override { RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kName); }

    // The value as written: its type and its UTF-16 text, or empty.
    std::wstring Value(DWORD& type) const
    {
        wchar_t data[512] = {};
        DWORD size = sizeof data;
        if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, kName, RRF_RT_ANY | RRF_NOEXPAND, &type, data, &size) !=
            ERROR_SUCCESS)
            return std::wstring();
        return std::wstring(data, size / sizeof(wchar_t));
    }
};

TEST_F(SignInValue, HoldsTheCommandInEveryCharacterOfItsFolder)
{
    // Korean and an accent: neither has a form in code page 936.
    const std::wstring command = L"\"C:\\\uAE40\uBBFC\uC900 \u00E9\\ClipToText.exe\"";
    ASSERT_EQ(StartAtSignIn(kName, command), ERROR_SUCCESS);
    DWORD type = 0;
    EXPECT_EQ(Value(type), command + L'\0');
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_TRUE(StartsAtSignIn(kName, command));
    EXPECT_TRUE(StartsAtSignIn(kName, L"\"c:\\\uAE40\uBBFC\uC900 \u00C9\\CLIPTOTEXT.exe\"")) << "letter case counts";
    EXPECT_FALSE(StartsAtSignIn(kName, L"\"C:\\??? ?\\ClipToText.exe\""));
    EXPECT_FALSE(StartsAtSignIn(kName, L"\"C:\\\uAE40\uBBFC\uC901 \u00E9\\ClipToText.exe\""));

    ASSERT_EQ(StopStartingAtSignIn(kName), ERROR_SUCCESS);
    EXPECT_EQ(Value(type), L"");
    EXPECT_FALSE(StartsAtSignIn(kName, command));
    EXPECT_EQ(StopStartingAtSignIn(kName), ERROR_SUCCESS) << "nothing to remove is no failure";
}

TEST_F(SignInValue, WrittenWithTheShortNamesOfItsPathIsTheSameProgram)
{
    wchar_t temp[MAX_PATH] = {};
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    ASSERT_GT(GetLongPathNameW(temp, temp, MAX_PATH), 0u);
    const std::wstring folder = std::wstring(temp) + L"Clip To Text long folder name";
    const std::wstring file = folder + L"\\ClipToText program.exe";
    CreateDirectoryW(folder.c_str(), nullptr);
    const HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    wchar_t shortPath[MAX_PATH] = {};
    ASSERT_GT(GetShortPathNameW(file.c_str(), shortPath, MAX_PATH), 0u);
    ASSERT_NE(std::wstring(shortPath), file) << "no short names here: nothing to compare";

    // As a value written with the short form, by hand or by an older build.
    const std::wstring shortCommand = L"\"" + std::wstring(shortPath) + L"\"";
    ASSERT_EQ(StartAtSignIn(kName, shortCommand), ERROR_SUCCESS);
    EXPECT_TRUE(StartsAtSignIn(kName, L"\"" + file + L"\""));
    EXPECT_FALSE(StartsAtSignIn(kName, L"\"" + folder + L"\\ClipToText.exe\""));

    DeleteFileW(file.c_str());
    RemoveDirectoryW(folder.c_str());
}

}  // namespace
