// The share a draft draws: chosen from what the last frames took so that the
// pass lands near its target, between 1/64 and the whole cloud.
#include <gtest/gtest.h>

#include "scene/draft_cloud.h"
#include "scene/draft_share.h"

namespace {

struct ShareCase {
    const char* rule;
    DraftCosts costs;  // full draw, draft draw per 64th, the rest of the pass
    double target;
    int expected;
};

const ShareCase kShares[] = {
    {"nothing timed yet: the whole cloud", {0.0, 0.0, 0.0}, 0.100, kDraftSteps},
    {"a GPU's full frame fits", {0.004, 0.0, 0.010}, 0.100, kDraftSteps},
    {"a full pass of exactly the target fits", {0.064, 0.0, 0.036}, 0.100, kDraftSteps},
    {"just over the target: one 64th less", {0.0645, 0.0, 0.036}, 0.100, 63},
    {"a quiet software renderer: 1 s full, 30 ms besides", {1.0, 0.0, 0.030}, 0.100, 4},
    {"a busy one: 3 s full, 60 ms besides", {3.0, 0.0, 0.060}, 0.100, 1},
    {"the interface alone over the target: the smallest share", {1.0, 0.0, 0.150}, 0.100, 1},
    {"the interface exactly at the target: the smallest share", {1.0, 0.0, 0.100}, 0.100, 1},
    {"a measured draft cost wins over the full frame's", {1.0, 0.005, 0.030}, 0.100, 14},
    {"a draft slower per 64th than the budget: the smallest share", {1.0, 0.2, 0.030}, 0.100, 1},
    {"a tighter target", {1.0, 0.0, 0.030}, 0.050, 1},
    {"a looser target", {1.0, 0.0, 0.030}, 0.250, 14},
    {"a looser target that the whole cloud fits", {1.0, 0.0, 0.030}, 1.100, kDraftSteps},
};

TEST(DraftShare, ChosenForFullFrameTimesAndTargets) {
    for (const ShareCase& c : kShares) EXPECT_EQ(chooseDraftSteps(c.costs, c.target), c.expected) << c.rule;
}

// While moving: full frames where a full pass fits in 100 ms, else the
// share whose pass takes 6 % of the full draw, at most 100 ms.
struct MovingCase {
    const char* rule;
    DraftCosts costs;
    int expected;
};

const MovingCase kMoving[] = {
    {"nothing timed yet: the whole cloud", {0.0, 0.0, 0.0}, kDraftSteps},
    {"a GPU's full frame fits: the whole cloud", {0.004, 0.0, 0.010}, kDraftSteps},
    {"a full pass of exactly 100 ms fits", {0.064, 0.0, 0.036}, kDraftSteps},
    {"a busy software renderer: 6 % of the full draw's 1.25 s is 75 ms", {1.25, 0.0, 0.015}, 3},
    {"a slower one: still at most 100 ms", {2.5, 0.0, 0.022}, 1},
    {"a quiet one: 6 % of a 0.5 s draw is 30 ms", {0.5, 0.002, 0.019}, 5},
    {"just over 100 ms: 6 ms, less than the rest alone, the smallest share", {0.1, 0.0, 0.030}, 1},
};

TEST(DraftShare, WhileMovingAimsAtAFractionOfTheFullDraw) {
    for (const MovingCase& c : kMoving) EXPECT_EQ(chooseMovingSteps(c.costs), c.expected) << c.rule;
}

TEST(DraftShare, StepCostIsTheMeanOfTheLastTwoMeasures) {
    EXPECT_DOUBLE_EQ(nextStepSeconds(0.0, 0.080, 4), 0.020) << "the first measure stands alone";
    EXPECT_DOUBLE_EQ(nextStepSeconds(0.020, 0.120, 4), 0.025);
    EXPECT_DOUBLE_EQ(nextStepSeconds(0.0, 0.050, 0), 0.050) << "no share counts as one 64th";
}

// A draw that costs a fixed part plus a part per 64th, and a rest: the share
// chosen frame after frame from the measures settles on the largest one
// whose pass meets the target.
struct Renderer {
    const char* name;
    double fixedSeconds, perStepSeconds, restSeconds;
};

const Renderer kRenderers[] = {
    {"a quiet software renderer", 0.008, 1.0 / 64, 0.030},
    {"a busy one with a heavy interface", 0.015, 2.0 / 64, 0.040},
    {"a mid-range laptop", 0.004, 0.25 / 64, 0.020},
};

TEST(DraftShare, SettlesWhereThePassMeetsTheTarget) {
    for (const Renderer& r : kRenderers) {
        const double target = 0.100;  // one all three renderers can meet above the smallest share
        DraftCosts costs = {r.fixedSeconds + kDraftSteps * r.perStepSeconds, 0.0, r.restSeconds};
        int steps = kDraftSteps;
        for (int frame = 0; frame < 20; ++frame) {
            steps = chooseDraftSteps(costs, target);
            costs.stepSeconds = nextStepSeconds(costs.stepSeconds, r.fixedSeconds + steps * r.perStepSeconds, steps);
        }
        int best = 1;
        while (best < kDraftSteps && r.restSeconds + r.fixedSeconds + (best + 1) * r.perStepSeconds <= target) ++best;
        EXPECT_NEAR(steps, best, 1) << r.name;
        EXPECT_LE(r.restSeconds + r.fixedSeconds + steps * r.perStepSeconds, target * 1.05) << r.name;
    }
}

}  // namespace
