// Which points the draft draws: a share near 1 in 19, in the cloud's order,
// never past its end, spread so that every row of the grid keeps some and
// every position along a row is used somewhere (a spacing that divided the
// 160-point rows would leave whole columns of the cube out).
#include <gtest/gtest.h>

#include <vector>

#include "scene/cloud_generator.h"
#include "scene/draft_cloud.h"

namespace {

TEST(DraftCloud, ShareOrderAndEnd) {
    const int count = draftPointCount();
    EXPECT_NEAR((double)kCloudPointCount / count, 19.0, 0.1);
    int previous = -1;
    for (int n = 0; n < count; ++n) {
        const int index = draftPointIndex(n);
        ASSERT_GT(index, previous) << "point " << n;
        previous = index;
    }
    EXPECT_LT(previous, kCloudPointCount);
    EXPECT_GE(draftPointIndex(count), kCloudPointCount) << "the draft stops short of points it could still draw";
}

TEST(DraftCloud, EveryRowKeepsPointsAndEveryColumnIsUsed) {
    std::vector<int> perRow(kCloudPointCount / kCloudSide, 0);
    std::vector<int> perColumn(kCloudSide, 0);
    for (int n = 0; n < draftPointCount(); ++n) {
        const int index = draftPointIndex(n);
        ++perRow[index / kCloudSide];
        ++perColumn[index % kCloudSide];
    }
    int emptyRows = 0, emptyColumns = 0;
    for (int c : perRow) emptyRows += c == 0;
    for (int c : perColumn) emptyColumns += c == 0;
    EXPECT_EQ(emptyRows, 0) << "rows of the grid without a draft point";
    EXPECT_EQ(emptyColumns, 0) << "positions along a row never drawn";
}

}  // namespace
