// How long the main loop rests after a pass that showed nothing new: the rest
// of a frame time at the display's rate (60 a second where unknown), a tenth
// of a second once nothing has been new for a while, never negative.
#include <gtest/gtest.h>

#include "app/frame_pacing.h"

namespace {

TEST(FramePacing, RestsTheRestOfAFrameTime) {
    const struct {
        const char* rule;
        double pass;
        int rate;
        double idle;
        double expected;
    } cases[] = {
        {"rate unknown: 60 a second", 0.002, 0, 0.0, 1.0 / 60 - 0.002},
        {"a 144 Hz display", 0.002, 144, 0.0, 1.0 / 144 - 0.002},
        {"a 30 Hz display", 0.010, 30, 0.1, 1.0 / 30 - 0.010},
        {"a pass longer than a frame time: no rest", 0.020, 60, 0.0, 0.0},
        {"a pass of exactly a frame time", 0.025, 40, 0.0, 0.0},
        {"settled: ten looks a second", 0.002, 60, kSettledSeconds, 0.1 - 0.002},
        {"settled, on a display slower than that", 0.002, 5, 1.0, 0.2 - 0.002},
        {"settled, with a slow pass", 0.150, 60, 5.0, 0.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(restSeconds(c.pass, c.rate, c.idle), c.expected, 1e-12) << c.rule;
}

}  // namespace
