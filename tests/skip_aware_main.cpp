// The test programs' main: GoogleTest's own, except that a run in which a
// case that ran was skipped (a group whose drive is not mounted, a product
// not built) and none failed ends with CLIPTEXT_SKIP_RETURN_CODE, which ctest
// reports as "Skipped" instead of a pass, after printing why: an entry runs a
// whole table of cases, and one case not checked is not a pass.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

// The distinct messages the skipped cases gave.
std::set<std::string> SkipReasons(const ::testing::UnitTest& run)
{
    std::set<std::string> reasons;
    for (int s = 0; s < run.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *run.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const ::testing::TestResult& result = *suite.GetTestInfo(t)->result();
            for (int p = 0; p < result.total_part_count(); ++p)
                if (result.GetTestPartResult(p).skipped()) reasons.insert(result.GetTestPartResult(p).message());
        }
    }
    return reasons;
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    const ::testing::UnitTest& run = *::testing::UnitTest::GetInstance();
    if (status != 0 || run.skipped_test_count() == 0) return status;
    std::printf("[ SKIPPED  ] %d of the %d cases that ran were skipped:\n", run.skipped_test_count(),
                run.test_to_run_count());
    for (const std::string& reason : SkipReasons(run)) std::printf("  %s\n", reason.c_str());
    return CLIPTEXT_SKIP_RETURN_CODE;
}
