#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "capture/copy_listening.h"
#include "platform/memory.h"

namespace {

// --- bursts of clipboard changes ------------------------------------------

// When the listener reads, for changes at these times: the timer is started
// again at every change and the copy read when it runs out.
std::vector<ULONGLONG> ReadTimes(const std::vector<ULONGLONG>& changes)
{
    CopyBurst burst;
    std::vector<ULONGLONG> reads;
    bool waiting = false;
    ULONGLONG due = 0;
    for (const ULONGLONG change : changes) {
        if (waiting && due <= change) {
            reads.push_back(due);
            burst.Read();
        }
        due = change + burst.Changed(change);
        waiting = true;
    }
    if (waiting) reads.push_back(due);
    return reads;
}

struct BurstCase {
    const char* name;
    std::vector<ULONGLONG> changes;
    std::vector<ULONGLONG> reads;
};

void PrintTo(const BurstCase& c, std::ostream* os) { *os << c.name; }

class CopyBursts : public testing::TestWithParam<BurstCase> {};

TEST_P(CopyBursts, AreReadOnceEach)
{
    EXPECT_EQ(ReadTimes(GetParam().changes), GetParam().reads);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CopyBursts,
    testing::Values(
        BurstCase{"OneChange", {1000}, {1050}},
        BurstCase{"ThreeWithin30Ms", {1000, 1015, 1030}, {1080}},
        // Formats put one after another keep the copy open up to its limit...
        BurstCase{"KeptOpenUntilTheLimit", {1000, 1040, 1080}, {1100}},
        // ...and a program that never stops is read every 100 ms, not never.
        BurstCase{"EndlessChanges", {1000, 1030, 1060, 1090, 1120, 1150, 1180, 1210},
                  {1100, 1220}},
        BurstCase{"Copies150MsApart", {1000, 1150, 1300}, {1050, 1200, 1350}},
        BurstCase{"CopyRightAfterARead", {1000, 1050, 1060}, {1050, 1110}},
        BurstCase{"ClockNearItsStart", {0, 10}, {60}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CopyBurst, NeverWaitsPastTheLimitOfItsFirstChange)
{
    CopyBurst burst;
    EXPECT_EQ(burst.Changed(500), CopyBurst::kQuietMs);
    EXPECT_EQ(burst.Changed(590), 10u);
    EXPECT_EQ(burst.Changed(600), 0u) << "due at once";
    EXPECT_EQ(burst.Changed(700), 0u) << "a late timer must not wrap round";
}

// --- which copies are saved -------------------------------------------------

struct HeardStep {
    Text text;
    CopySave outcome;  // of the save, when one is made
    bool wanted;
};

struct HeardCase {
    const char* name;
    std::vector<HeardStep> steps;
};

void PrintTo(const HeardCase& c, std::ostream* os) { *os << c.name; }

class HeardCopiesRule : public testing::TestWithParam<HeardCase> {};

TEST_P(HeardCopiesRule, SavesWhatIsNewAndNotEmpty)
{
    HeardCopies heard;
    for (std::size_t i = 0; i < GetParam().steps.size(); ++i) {
        const HeardStep& step = GetParam().steps[i];
        SCOPED_TRACE("step " + std::to_string(i) + ": " + step.text);
        EXPECT_EQ(heard.Wanted(step.text), step.wanted);
        if (step.wanted) heard.Saved(step.outcome, Text(step.text));
    }
}

constexpr CopySave kWritten = CopySave::Written;

INSTANTIATE_TEST_SUITE_P(
    Copies, HeardCopiesRule,
    testing::Values(
        HeardCase{"FirstText", {{"abc", kWritten, true}}},
        HeardCase{"EmptyText", {{"", kWritten, false}}},
        HeardCase{"SameTextAgain", {{"abc", kWritten, true}, {"abc", kWritten, false}}},
        HeardCase{"OnlyTheLastCounts", {{"a", kWritten, true}, {"b", kWritten, true}, {"a", kWritten, true}}},
        HeardCase{"OneByteLonger", {{"abc", kWritten, true}, {"abcd", kWritten, true}, {"abc", kWritten, true}}},
        HeardCase{"FoundOnTheDiskCounts", {{"abc", CopySave::AlreadySaved, true}, {"abc", kWritten, false}}},
        HeardCase{"RefusedIsTriedAgain", {{"abc", CopySave::Refused, true}, {"abc", kWritten, true}}},
        HeardCase{"AllTakenIsTriedAgain", {{"abc", CopySave::AllTaken, true}, {"abc", kWritten, true}}},
        HeardCase{"FailureKeepsTheLastSaved",
                  {{"a", kWritten, true}, {"b", CopySave::Refused, true}, {"a", kWritten, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- two threads saving at once ------------------------------------------------

// A thread's probe and its allocation are one turn: another thread's probe
// meanwhile would find room that the allocation is about to take.
TEST(MemoryTurn, KeepsAnotherThreadsProbeWaitingUntilItEnds)
{
    ASSERT_TRUE(TakeMemoryTurn(1 << 20));
    std::atomic<bool> probed{false};
    std::thread other([&] {
        TakeMemoryTurn(1 << 20);
        probed = true;
        EndMemoryTurn();
    });
    // What must not happen is given a fifth of a second.
    for (const ULONGLONG end = GetTickCount64() + 200; !probed && GetTickCount64() < end;) Sleep(5);
    EXPECT_FALSE(probed) << "another thread probed within this thread's turn";
    EndMemoryTurn();
    other.join();
    EXPECT_TRUE(probed);
}

}  // namespace
