#include <gtest/gtest.h>

#include <string>

#include "editor/window_layout.h"

namespace {

// Dear ImGui's default style and font, as the editor measures them.
const LayoutMetrics kMetrics = {19, 500, 146, 242, 363, 1216, 710, 240, 4};
const char* const kNames[] = {"timeline", "preview", "keyframe values", "current values", "track"};

bool overlap(const PlaceRect& a, const PlaceRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

struct Area {
    float w, h;
};

std::string sizeText(const Area& a) { return std::to_string((int)a.w) + " x " + std::to_string((int)a.h); }

TEST(FirstRunLayout, RoomyAreasHoldFiveWindowsApartWithTheTrackAlongTheBottom) {
    const Area areas[] = {{1600, 900}, {1920, 1080}, {1680, 1050}, {2560, 1440}, {3840, 2160}, {1600, 1600}};
    for (const Area& a : areas) {
        PlaceRect r[kInterfaceWindowCount];
        firstRunLayout(a.w, a.h, kMetrics, r);
        for (int i = 0; i < kInterfaceWindowCount; ++i) {
            EXPECT_GE(r[i].x, 0) << kNames[i] << " at " << sizeText(a);
            EXPECT_GE(r[i].y, 0) << kNames[i] << " at " << sizeText(a);
            EXPECT_LE(r[i].x + r[i].w, a.w) << kNames[i] << " at " << sizeText(a);
            EXPECT_LE(r[i].y + r[i].h, a.h) << kNames[i] << " at " << sizeText(a);
            for (int j = i + 1; j < kInterfaceWindowCount; ++j)
                EXPECT_FALSE(overlap(r[i], r[j])) << kNames[i] << " and " << kNames[j] << " at " << sizeText(a);
        }
        const PlaceRect& track = r[kTrackWindow];
        EXPECT_EQ(track.x, 0) << sizeText(a);
        EXPECT_EQ(track.w, a.w) << sizeText(a);
        EXPECT_EQ(track.y + track.h, a.h) << sizeText(a);
        EXPECT_GE(track.h, kMetrics.trackMinHeight) << sizeText(a);
        EXPECT_GE(r[kTimelineWindow].w, kMetrics.timelineWidth) << sizeText(a);
        const bool previewWhole = a.w >= 1720 && a.h >= 954;
        if (previewWhole) {
            EXPECT_EQ(r[kPreviewWindow].w, kMetrics.previewWidth) << sizeText(a);
            EXPECT_EQ(r[kPreviewWindow].h, kMetrics.previewHeight) << sizeText(a);
        }
    }
}

TEST(FirstRunLayout, SmallAreasKeepTitleBarsInsideAndTheTimelineUncovered) {
    const Area areas[] = {{1280, 720}, {1024, 768}, {1366, 768}, {800, 600}, {640, 480}, {480, 360}, {1599, 899}};
    for (const Area& a : areas) {
        PlaceRect r[kInterfaceWindowCount];
        firstRunLayout(a.w, a.h, kMetrics, r);
        for (int i = 0; i < kInterfaceWindowCount; ++i) {
            EXPECT_GE(r[i].x, 0) << kNames[i] << " at " << sizeText(a);
            EXPECT_GE(r[i].y, 0) << kNames[i] << " at " << sizeText(a);
            EXPECT_LE(r[i].x + std::min(r[i].w, kTitleGrip), a.w) << kNames[i] << " at " << sizeText(a);
            EXPECT_LE(r[i].y + kMetrics.titleHeight, a.h) << kNames[i] << " at " << sizeText(a);
            const bool covers = i != kTimelineWindow && overlap(r[i], r[kTimelineWindow]);
            EXPECT_FALSE(covers) << kNames[i] << " over the timeline at " << sizeText(a);
        }
        EXPECT_EQ(r[kTimelineWindow].h, kMetrics.timelineHeight) << "the timeline's rows all show at " << sizeText(a);
        EXPECT_EQ(r[kTrackWindow].y + r[kTrackWindow].h, a.h) << "the track along the bottom at " << sizeText(a);
    }
}

TEST(TitleBar, KeptInsideTheClientArea) {
    struct Case {
        const char* rule;
        PlacePoint from;
        float windowWidth;
        Area area;
        PlacePoint to;
    };
    const Case cases[] = {
        {"inside stays", {100, 200}, 520, {1480, 760}, {100, 200}},
        {"saved off the top left after a tiny window", {-18, -18}, 520, {1480, 760}, {-18, 0}},
        {"far off the left: a grip's width stays in", {-1000, 50}, 520, {1480, 760}, {-480, 50}},
        {"off the right", {1470, 50}, 520, {1480, 760}, {1440, 50}},
        {"below the bottom", {10, 900}, 520, {1480, 760}, {10, 741}},
        {"a narrow window keeps all of its width in", {-50, 10}, 30, {1480, 760}, {0, 10}},
    };
    for (const Case& c : cases) {
        PlacePoint p = keepTitleBarInside(c.from, c.windowWidth, c.area.w, c.area.h, 19);
        EXPECT_EQ(p.x, c.to.x) << c.rule;
        EXPECT_EQ(p.y, c.to.y) << c.rule;
    }
    EXPECT_FALSE(titleBarFits(5, 5, 19));
    EXPECT_FALSE(titleBarFits(1480, 10, 19));
    EXPECT_TRUE(titleBarFits(200, 19, 19));
}

}  // namespace
