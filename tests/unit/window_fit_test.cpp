// Where the main window goes at a start, from the place kept in Set.dat: into
// the work area of the monitor that holds that place (not under the taskbar),
// at that monitor's scale. Wine shows one monitor, one scale and no taskbar,
// so the decision is tested here with the rectangles a system would give.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <ostream>

#include "platform/window_services.h"

namespace {

// The window as made at 96 DPI: 150 x 75.
constexpr SIZE kSize{150, 75};
constexpr RECT kScreen{0, 0, 1920, 1080};

MONITORINFO Monitor(const RECT& screen, const RECT& work)
{
    MONITORINFO m{};
    m.cbSize = sizeof m;
    m.rcMonitor = screen;
    m.rcWork = work;
    return m;
}

struct FitCase {
    const char* name;
    POINT kept;
    std::optional<MONITORINFO> monitor;  // none: no monitor holds the place
    UINT dpi;                            // the monitor's
    std::optional<POINT> expected;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class KeptPlaceFit : public testing::TestWithParam<FitCase> {};

TEST_P(KeptPlaceFit, KeepsTheWindowInsideTheWorkArea)
{
    const FitCase& c = GetParam();
    const std::optional<POINT> place = FitOntoMonitor(c.kept, kSize, 96, c.monitor ? &*c.monitor : nullptr, c.dpi);
    ASSERT_EQ(place.has_value(), c.expected.has_value());
    if (!place) return;
    EXPECT_EQ(place->x, c.expected->x);
    EXPECT_EQ(place->y, c.expected->y);
}

const MONITORINFO kWhole = Monitor(kScreen, kScreen);
// A second monitor at 150 %, right of the first, its taskbar at the bottom:
// the window is 225 x 113 there.
const MONITORINFO kRight150 = Monitor({1920, 0, 3840, 1080}, {1920, 0, 3840, 1040});

INSTANTIATE_TEST_SUITE_P(
    Places, KeptPlaceFit,
    testing::Values(
        FitCase{"Inside", {100, 200}, kWhole, 96, POINT{100, 200}},
        FitCase{"TouchingTheCorner", {1770, 1005}, kWhole, 96, POINT{1770, 1005}},
        FitCase{"OutRight", {1900, 200}, kWhole, 96, POINT{1770, 200}},
        FitCase{"OutBottom", {100, 1070}, kWhole, 96, POINT{100, 1005}},
        FitCase{"OutLeft", {-20, 200}, kWhole, 96, POINT{0, 200}},
        FitCase{"OutTop", {100, -30}, kWhole, 96, POINT{100, 0}},
        FitCase{"OnNoMonitor", {-3000, 200}, std::nullopt, 96, std::nullopt},
        // The taskbar takes 40 pixels at the bottom, 60 on the left or 48 at
        // the top: the window stays clear of it.
        FitCase{"OverTheTaskbar", {100, 1010}, Monitor(kScreen, {0, 0, 1920, 1040}), 96, POINT{100, 965}},
        FitCase{"TaskbarOnTheLeft", {10, 200}, Monitor(kScreen, {60, 0, 1920, 1080}), 96, POINT{60, 200}},
        FitCase{"TaskbarAtTheTop", {100, 5}, Monitor(kScreen, {0, 48, 1920, 1080}), 96, POINT{100, 48}},
        FitCase{"At150Percent", {3800, 1000}, kRight150, 144, POINT{3615, 927}},
        FitCase{"At150PercentInside", {2000, 100}, kRight150, 144, POINT{2000, 100}},
        // A monitor left of and above the main one.
        FitCase{"NegativeCoordinates", {-10, -900}, Monitor({-1280, -1024, 0, 0}, {-1280, -1024, 0, -40}), 96,
                POINT{-150, -900}},
        FitCase{"LargerThanTheWorkArea", {50, 50}, Monitor({0, 0, 100, 100}, {0, 0, 100, 60}), 96, POINT{0, 0}}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST(KeptPlaceFitScale, StartsFromTheWindowSizeAtItsOwnScale)
{
    // The window made at 120 DPI, 188 x 94, is 226 x 113 at 144 DPI.
    const MONITORINFO monitor = Monitor({0, 0, 1000, 1000}, {0, 0, 1000, 1000});
    const std::optional<POINT> place = FitOntoMonitor({990, 990}, {188, 94}, 120, &monitor, 144);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->x, 1000 - 226);
    EXPECT_EQ(place->y, 1000 - 113);
}

}  // namespace
