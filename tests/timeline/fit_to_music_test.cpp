// "Fit to music": the last keyframe to the music's end, the keyframes beyond
// it counted and removed, the selection kept on the keyframe it named.
#include <gtest/gtest.h>

#include <vector>

#include "timeline/fit_to_music.h"

namespace {

// Each keyframe carries values of 0.1 times its index, so the tests can tell which keyframe
// survived a removal.
std::vector<Keyframe> fitKeysAt(const std::vector<float>& times) {
    std::vector<Keyframe> keys;
    for (size_t i = 0; i < times.size(); ++i) {
        Keyframe k;
        k.time = times[i];
        for (float& v : k.values) v = 0.1f * (float)i;  // each keyframe's values tell it apart
        keys.push_back(k);
    }
    return keys;
}

std::vector<float> fitTimesOf(const std::vector<Keyframe>& keys) {
    std::vector<float> times;
    for (const Keyframe& k : keys) times.push_back(k.time);
    return times;
}

TEST(FitToMusic, TheLastKeyframeGoesToTheEndAndThoseBeyondGo) {
    const struct {
        const char* rule;
        std::vector<float> times;
        double length;
        int current;
        size_t beyond;
        bool changes;
        std::vector<float> after;
        int currentAfter;
    } cases[] = {
        {"the demo on 60 s of music", {0.0f, 10.0f, 59.5f, 70.0f, 120.0f, 183.5f}, 60.0, 1, 2, true,
         {0.0f, 10.0f, 59.5f, 60.0f}, 1},
        {"the current keyframe removed: the last one is current", {0.0f, 10.0f, 70.0f, 183.5f}, 60.0, 2, 1, true,
         {0.0f, 10.0f, 60.0f}, 2},
        {"the last keyframe current stays current", {0.0f, 10.0f, 70.0f, 183.5f}, 60.0, 3, 1, true,
         {0.0f, 10.0f, 60.0f}, 2},
        {"the first keyframe current", {0.0f, 70.0f, 183.5f}, 60.0, 0, 1, true, {0.0f, 60.0f}, 0},
        {"closer than 0.01 s before the end counts as beyond", {0.0f, 59.995f, 183.5f}, 60.0, 0, 1, true,
         {0.0f, 60.0f}, 0},
        {"just 0.01 s before the end stays", {0.0f, 59.99f, 183.5f}, 60.0, 0, 0, true, {0.0f, 59.99f, 60.0f}, 0},
        {"longer music: the last keyframe moves out, none removed", {0.0f, 10.0f, 20.0f}, 60.0, 1, 0, true,
         {0.0f, 10.0f, 60.0f}, 1},
        {"already fitted", {0.0f, 10.0f, 60.0f}, 60.0, 1, 0, false, {0.0f, 10.0f, 60.0f}, 1},
        {"the end in 32 bits, as start-up places it", {0.0f, 100.0f}, 76.502040816, 0, 0, true,
         {0.0f, 76.502040816f}, 0},
        {"a selection outside the list stays there", {0.0f, 70.0f, 183.5f}, 60.0, 7, 1, true, {0.0f, 60.0f}, 7},
        {"no selection stays none", {0.0f, 70.0f, 183.5f}, 60.0, -1, 1, true, {0.0f, 60.0f}, -1},
    };
    for (const auto& c : cases) {
        std::vector<Keyframe> keys = fitKeysAt(c.times);
        const Keyframe lastBefore = keys.back();
        // The current keyframe's first value is kept so the test can check later that the
        // selection still names the same keyframe; it is -1 when nothing in the list is selected.
        const float currentValue = c.current >= 0 && c.current < (int)keys.size() ? keys[c.current].values[0] : -1;
        const FitPlan plan = planFitToMusic(keys, c.length);
        ASSERT_TRUE(plan.possible) << c.rule << ": " << plan.why;
        EXPECT_EQ(plan.beyond, c.beyond) << c.rule;
        EXPECT_EQ(plan.changes, c.changes) << c.rule;
        // fitToMusic edits the list in place and returns the selection, remapped to the keyframe
        // it named.
        const int32_t current = fitToMusic(&keys, plan, c.current);
        EXPECT_EQ(fitTimesOf(keys), c.after) << c.rule;
        EXPECT_EQ(current, c.currentAfter) << c.rule;
        EXPECT_EQ(keys.back().values[0], lastBefore.values[0]) << c.rule << ": the last keeps its values";
        // The identity check is skipped when the selection ended on the last keyframe, because a
        // removed current keyframe hands the selection to the last one.
        if (c.current >= 0 && c.current < (int)c.times.size() && c.currentAfter != (int)keys.size() - 1) {
            EXPECT_EQ(keys[current].values[0], currentValue) << c.rule << ": the same keyframe";
        }
    }
}

TEST(FitToMusic, NotPossibleIsSaidAndChangesNothing) {
    const struct {
        const char* rule;
        std::vector<float> times;
        double length;
    } cases[] = {
        {"no music", {0.0f, 10.0f}, 0.0},
        {"one keyframe", {0.0f}, 60.0},
        {"no keyframe", {}, 60.0},
        {"the first keyframe at the end", {60.0f, 70.0f}, 60.0},
        {"music shorter than the gap", {0.0f, 70.0f}, 0.005},
    };
    for (const auto& c : cases) {
        std::vector<Keyframe> keys = fitKeysAt(c.times);
        const FitPlan plan = planFitToMusic(keys, c.length);
        EXPECT_FALSE(plan.possible) << c.rule;
        EXPECT_STRNE(plan.why, "") << c.rule;
        // When the fit is not possible the list is left alone and the given selection 0 is
        // returned unchanged.
        EXPECT_EQ(fitToMusic(&keys, plan, 0), 0) << c.rule;
        EXPECT_EQ(fitTimesOf(keys), c.times) << c.rule;
    }
}

}  // namespace
