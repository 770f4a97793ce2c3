// Every save a test makes through App is checked by the folder watch over
// the places a save can reach; a save that lost a file fails the test that
// made it, whatever else that test checks.
#include <gtest/gtest.h>

#include "tests/e2e/harness.h"

namespace {

class LossReport : public ::testing::Environment {
public:
    void SetUp() override
    {
        e2e::ReportLossesTo([](const e2e::SaveOutcome& o) { ADD_FAILURE() << "the save lost a file: " << o.Describe(); });
    }
};

const ::testing::Environment* const kLossReport = ::testing::AddGlobalTestEnvironment(new LossReport);

}  // namespace
