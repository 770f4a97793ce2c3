// The locale the tests run under. The cases whose outcome depends on the
// code page run under locales whose code page is not 936 as well (see
// tests/CMakeLists.txt); this proves that such a run really gives a program
// without a pinned code page another one, so that passing there means the
// program's own pin took effect.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/e2e/harness.h"

using namespace e2e;

namespace {

struct LocaleCodePage {
    const char* locale;
    UINT codePage;
};
constexpr LocaleCodePage kLocales[] = {{"zh_CN.UTF-8", 936}, {"en_US.UTF-8", 1252}, {"zh_TW.UTF-8", 950}};

}  // namespace

TEST(CodePage, ProgramsWithoutAPinRunInTheLocalesCodePageAndTheTestsIn936)
{
    EXPECT_EQ(GetACP(), 936u) << "the test program's manifest pins 936, the code page of its texts";
    const char* locale = std::getenv("LC_ALL");
    ASSERT_TRUE(locale) << "Wine takes the code page from LC_ALL";
    UINT expected = 0;
    for (const LocaleCodePage& known : kLocales)
        if (std::strcmp(known.locale, locale) == 0) expected = known.codePage;
    ASSERT_NE(expected, 0u) << "no code page known for the locale " << locale;

    Process probe(OwnFolder() + "\\code_page_probe.exe");
    EXPECT_EQ(probe.WaitForExit(20000), expected) << "under " << locale;
}
