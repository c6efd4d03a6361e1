// Which points a draft draws: one nested family of shares of the cloud. Each
// share holds exactly its part of the points, each once; a smaller share lies
// inside every larger one; every share is spread over the whole cloud (each
// group of 512 points gives it the same number of runs, every position along
// a row is used), and its points come in the cloud's order within each 64th
// (the software rasteriser's fast case).
#include <gtest/gtest.h>

#include <vector>

#include "scene/cloud_generator.h"
#include "scene/draft_cloud.h"

namespace {

// For every point, the smallest share (in 64ths) that draws it; 0 when none does.
std::vector<unsigned char> firstShareOfEachPoint() {
    std::vector<unsigned char> first((size_t)kCloudPointCount, 0);
    int n = 0;
    for (int steps = 1; steps <= kDraftSteps; ++steps) {
        for (; n < draftPointCount(steps); ++n) {
            const int index = draftPointIndex(n);
            if (index < 0 || index >= kCloudPointCount) {
                ADD_FAILURE() << "point " << n << " is outside the cloud: " << index;
                continue;
            }
            if (first[(size_t)index] != 0) ADD_FAILURE() << "cloud point " << index << " comes twice";
            first[(size_t)index] = (unsigned char)steps;
        }
    }
    return first;
}

TEST(DraftCloud, SharesAreExactAndNested) {
    const int shares[][2] = {{1, 64000}, {4, 256000}, {63, 4032000}, {64, kCloudPointCount}, {0, 64000}, {65, kCloudPointCount}};
    for (const auto& s : shares) EXPECT_EQ(draftPointCount(s[0]), s[1]) << s[0] << " 64ths";

    // Every point is drawn by some share, once: so each share is the points of
    // all smaller ones plus its own, and the whole family is the cloud.
    const std::vector<unsigned char> first = firstShareOfEachPoint();
    int undrawn = 0;
    for (unsigned char s : first) undrawn += s == 0;
    EXPECT_EQ(undrawn, 0) << "points the whole family never draws";
}

TEST(DraftCloud, EveryShareIsSpreadOverTheCloud) {
    const std::vector<unsigned char> first = firstShareOfEachPoint();
    for (int steps : {1, 2, 3, 4, 8, 19, 32}) {
        SCOPED_TRACE(testing::Message() << steps << " 64ths");
        std::vector<int> perGroup(kCloudPointCount / kDraftGroupPoints, 0);
        std::vector<int> perColumn(kCloudSide, 0);
        std::vector<int> perRow(kCloudPointCount / kCloudSide, 0);
        for (int index = 0; index < kCloudPointCount; ++index) {
            if (first[(size_t)index] == 0 || first[(size_t)index] > steps) continue;
            ++perGroup[index / kDraftGroupPoints];
            ++perColumn[index % kCloudSide];
            ++perRow[index / kCloudSide];
        }
        int unevenGroups = 0, emptyColumns = 0, emptyRows = 0;
        for (int c : perGroup) unevenGroups += c != steps * kDraftRun;
        for (int c : perColumn) emptyColumns += c == 0;
        for (int c : perRow) emptyRows += c == 0;
        EXPECT_EQ(unevenGroups, 0) << "groups of 512 points holding more or less than their share";
        EXPECT_EQ(emptyColumns, 0) << "positions along a row never drawn";
        // From 1/8 on the runs are closer than a row is long.
        if (steps >= 8) {
            EXPECT_EQ(emptyRows, 0) << "rows of the grid without a draft point";
        }
    }
}

TEST(DraftCloud, RunsOfNeighboursInTheCloudsOrderWithinEach64th) {
    for (int block = 0; block < kDraftSteps; ++block) {
        const int from = block == 0 ? 0 : draftPointCount(block);
        int unordered = 0, brokenRuns = 0;
        for (int n = from + 1; n < draftPointCount(block + 1); ++n) {
            const int previous = draftPointIndex(n - 1), index = draftPointIndex(n);
            unordered += index <= previous;
            if (n % kDraftRun != 0) brokenRuns += index != previous + 1;
        }
        EXPECT_EQ(unordered, 0) << "64th " << block;
        EXPECT_EQ(brokenRuns, 0) << "64th " << block;
    }
}

}  // namespace
