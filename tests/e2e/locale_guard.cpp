// The locale a run of the tests stands on, checked around the tests; a wrong
// one fails the run. The tests' texts are code page 936, so their own
// process must run in it. The cases that run once more under locales whose
// code page is not 936 (see tests/CMakeLists.txt) prove the program's pinned
// code page only if such a locale really gives a program without a pin
// another one, which a probe started beside them shows.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "tests/e2e/harness.h"

namespace {

struct LocaleCodePage {
    const char* locale;
    UINT codePage;
};
constexpr LocaleCodePage kLocales[] = {{"zh_CN.UTF-8", 936}, {"en_US.UTF-8", 1252}, {"zh_TW.UTF-8", 950}};
constexpr UINT kTestsCodePage = 936;

class LocaleGuard : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_EQ(GetACP(), kTestsCodePage) << "the test program's manifest pins 936, the code page of its texts";
        locale_ = std::getenv("LC_ALL");
        ASSERT_TRUE(locale_) << "Wine takes the code page from LC_ALL";
        for (const LocaleCodePage& known : kLocales)
            if (std::strcmp(known.locale, locale_) == 0) expected_ = known.codePage;
        ASSERT_NE(expected_, 0u) << "no code page known for the locale " << locale_;
        // Under the tests' own code page the program's pin and the locale
        // agree, so there is nothing to tell apart. Elsewhere the probe runs
        // beside the tests and is asked at the end, so that its start does
        // not hold them up.
        if (expected_ != kTestsCodePage)
            probe_ = std::make_unique<e2e::Process>(e2e::OwnFolder() + "\\code_page_probe.exe");
    }

    void TearDown() override
    {
        if (!probe_) return;
        ASSERT_EQ(probe_->WaitForExit(20000), expected_)
            << "under " << locale_ << " a program without a pinned code page should run in " << expected_;
        std::printf("[ locale   ] %s: a program without a pinned code page runs in %u\n", locale_, expected_);
    }

private:
    const char* locale_ = nullptr;
    UINT expected_ = 0;
    std::unique_ptr<e2e::Process> probe_;
};

const ::testing::Environment* const kLocaleGuard = ::testing::AddGlobalTestEnvironment(new LocaleGuard);

}  // namespace
