/*
 * Checks the pure placement functions behind the editor's window layout with the editor's own
 * measurements, without opening a window. Each test fills an array of rectangles indexed by the
 * window constants and checks it against the client area. The checks cover: first-run placement at
 * roomy and small sizes, relayout on resize, the preview image's scaling, the notice inside the
 * preview, fitting a newly added Track Window beside saved places, and keeping title bars
 * reachable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "editor/window_layout.h"

namespace {

// Dear ImGui's default style and font, as the editor measures them.
const LayoutMetrics kMetrics = {19, 500, 146, 242, 363, 1216, 710, 240, 4};
// Indexed by the same window constants as the rectangle arrays, so kNames[i] names r[i] in failure
// messages; the order must follow those constants.
const char* const kNames[] = {"timeline", "preview", "keyframe values", "current values", "track"};

// Strict comparisons: rectangles that only share an edge do not overlap, e.g. a at x 0 width 10
// and b at x 10 gives 10 < 10 false.
bool overlap(const PlaceRect& a, const PlaceRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

struct Area {
    float w, h;
};

// Cuts the sizes to whole numbers for messages, so 1599 x 899 prints as such.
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
        // The track must span the full width and end exactly at the bottom edge, with at least its
        // least height.
        const PlaceRect& track = r[kTrackWindow];
        EXPECT_EQ(track.x, 0) << sizeText(a);
        EXPECT_EQ(track.w, a.w) << sizeText(a);
        EXPECT_EQ(track.y + track.h, a.h) << sizeText(a);
        EXPECT_GE(track.h, kMetrics.trackMinHeight) << sizeText(a);
        EXPECT_GE(r[kTimelineWindow].w, kMetrics.timelineWidth) << sizeText(a);
        // The preview's full size is required only where both bounds hold; here that is 1920 x
        // 1080, 2560 x 1440 and 3840 x 2160, not 1600 x 900, 1680 x 1050 or 1600 x 1600.
        const bool previewWhole = a.w >= 1720 && a.h >= 954;
        if (previewWhole) {
            EXPECT_EQ(r[kPreviewWindow].w, kMetrics.previewWidth) << sizeText(a);
            EXPECT_EQ(r[kPreviewWindow].h, kMetrics.previewHeight) << sizeText(a);
        }
    }
}

// Below the roomy sizes windows may overlap and stick out. This test asks only that each title bar
// can be grabbed, and that nothing covers the timeline.
TEST(FirstRunLayout, SmallAreasKeepTitleBarsInsideAndTheTimelineUncovered) {
    const Area areas[] = {{1280, 720}, {1024, 768}, {1366, 768}, {800, 600}, {640, 480}, {480, 360}, {1599, 899}};
    for (const Area& a : areas) {
        PlaceRect r[kInterfaceWindowCount];
        firstRunLayout(a.w, a.h, kMetrics, r);
        for (int i = 0; i < kInterfaceWindowCount; ++i) {
            EXPECT_GE(r[i].x, 0) << kNames[i] << " at " << sizeText(a);
            EXPECT_GE(r[i].y, 0) << kNames[i] << " at " << sizeText(a);
            // Only the first kTitleGrip pixels of the bar, or the whole width if the window is
            // narrower, must lie inside on the right.
            EXPECT_LE(r[i].x + std::min(r[i].w, kTitleGrip), a.w) << kNames[i] << " at " << sizeText(a);
            EXPECT_LE(r[i].y + kMetrics.titleHeight, a.h) << kNames[i] << " at " << sizeText(a);
            // Overlaps among the other windows are allowed; only the timeline must stay uncovered.
            const bool covers = i != kTimelineWindow && overlap(r[i], r[kTimelineWindow]);
            EXPECT_FALSE(covers) << kNames[i] << " over the timeline at " << sizeText(a);
        }
        EXPECT_EQ(r[kTimelineWindow].h, kMetrics.timelineHeight) << "the timeline's rows all show at " << sizeText(a);
        EXPECT_EQ(r[kTrackWindow].y + r[kTrackWindow].h, a.h) << "the track along the bottom at " << sizeText(a);
    }
}

// From 1280 x 720 up every window keeps its least size, lies inside and
// stays apart; the preview keeps the image's aspect however it is scaled.
TEST(FirstRunLayout, FromTheSmallestCommonScreenUpNoWindowIsOverAnother) {
    const Area areas[] = {{1280, 720}, {1366, 768}, {1280, 800}, {1440, 900}, {1536, 864},
                          {1280, 1024}, {2560, 720}, {1600, 900}, {1920, 1080}};
    for (const Area& a : areas) {
        PlaceRect r[kInterfaceWindowCount];
        firstRunLayout(a.w, a.h, kMetrics, r);
        EXPECT_TRUE(windowsApart(r)) << sizeText(a);
        EXPECT_TRUE(windowsInside(r, a.w, a.h)) << sizeText(a);
        EXPECT_GE(r[kTimelineWindow].w, kMetrics.timelineWidth) << sizeText(a);
        EXPECT_EQ(r[kTimelineWindow].h, kMetrics.timelineHeight) << sizeText(a);
        for (int v : {kKeyframeValuesWindow, kCurrentValuesWindow}) {
            EXPECT_EQ(r[v].w, kMetrics.valuesWidth) << kNames[v] << " at " << sizeText(a);
            EXPECT_EQ(r[v].h, kMetrics.valuesHeight) << kNames[v] << " at " << sizeText(a);
        }
        EXPECT_GE(r[kTrackWindow].h, kMetrics.trackMinHeight) << sizeText(a);
        // The image's size is the preview window's size minus the frame it keeps around the image
        // at full size.
        const float imageW = r[kPreviewWindow].w - (kMetrics.previewWidth - kPreviewImageWidth);
        const float imageH = r[kPreviewWindow].h - (kMetrics.previewHeight - kPreviewImageHeight);
        // At full size imageW and imageH are exactly the image's own size. When scaled, height
        // must follow width within 2 pixels.
        EXPECT_NEAR(imageW * kPreviewImageHeight / kPreviewImageWidth, imageH, 2.0f) << "aspect at " << sizeText(a);
    }
}

// Exact float comparison: a relayout back to the size an arrangement was made at must return it
// unchanged.
bool sameRects(const PlaceRect a[kInterfaceWindowCount], const PlaceRect b[kInterfaceWindowCount]) {
    for (int i = 0; i < kInterfaceWindowCount; ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].w != b[i].w || a[i].h != b[i].h) return false;
    return true;
}

// A resize places the windows from the arrangement as it was made, so going
// back to its size gives back its places exactly.
TEST(Relayout, ScalesTheArrangementOrTakesTheFirstRunAndComesBackToTheSamePlaces) {
    // First-run layouts at both sizes are computed here as the expected outputs for the cases that
    // fall back to them.
    PlaceRect firstBig[kInterfaceWindowCount], firstSmall[kInterfaceWindowCount];
    firstRunLayout(1920, 1080, kMetrics, firstBig);
    firstRunLayout(1280, 720, kMetrics, firstSmall);
    // A user's own arrangement at 2560 x 1440: the preview on the right, the rest in a column.
    const PlaceRect own[kInterfaceWindowCount] = {
        {0, 0, 700, 200}, {1000, 0, 1560, 900}, {0, 210, 320, 500}, {330, 210, 320, 500}, {0, 1000, 2560, 440}};
    // Made at 1920 x 1080; its right edges reach 1470, so at 1480 x 1080 it still fits and must
    // stay as it is.
    const PlaceRect crowded[kInterfaceWindowCount] = {
        {10, 10, 520, 150}, {540, 10, 930, 740}, {10, 170, 250, 380}, {280, 170, 250, 380}, {10, 770, 1460, 300}};
    struct Case {
        const char* rule;
        const PlaceRect* from;
        Area made;
        Area to;
        // For nullptr the loop checks proportional scaling instead of exact places.
        const PlaceRect* expected;  // nullptr: the arrangement scaled in proportion
    };
    const Case cases[] = {
        {"the first-run layout becomes the new size's first-run layout", firstBig, {1920, 1080}, {1280, 720},
         firstSmall},
        {"back at its own size: the same places", firstBig, {1920, 1080}, {1920, 1080}, firstBig},
        {"a user's arrangement scaled where it fits", own, {2560, 1440}, {1920, 1080}, nullptr},
        {"a user's arrangement that still fits stays as it is", crowded, {1920, 1080}, {1480, 1080}, crowded},
        {"a user's arrangement back at its size", own, {2560, 1440}, {2560, 1440}, own},
        {"an arrangement whose windows would overlap scaled: the first-run layout", crowded, {1920, 1080},
         {1280, 720}, firstSmall},
        {"and back: its own places", crowded, {1920, 1080}, {1920, 1080}, crowded},
    };
    for (const Case& c : cases) {
        PlaceRect out[kInterfaceWindowCount];
        // The arrangement is always given with the size it was made at, not the previous output,
        // so repeated resizes do not drift.
        relayout(c.from, c.made.w, c.made.h, c.to.w, c.to.h, kMetrics, out);
        if (c.expected) {
            EXPECT_TRUE(sameRects(out, c.expected)) << c.rule;
        } else {
            // For own at 2560 x 1440 to 1920 x 1080 both factors are 0.75, so the track's y of
            // 1000 becomes 750.
            const float sx = c.to.w / c.made.w, sy = c.to.h / c.made.h;
            for (int i = 0; i < kInterfaceWindowCount; ++i) {
                EXPECT_NEAR(out[i].x, c.from[i].x * sx, 1.0f) << c.rule << ": " << kNames[i];
                EXPECT_NEAR(out[i].y, c.from[i].y * sy, 1.0f) << c.rule << ": " << kNames[i];
                // Width is a lower bound, not near, because a window scaled below its least width
                // is widened. The keyframe values' 320 scales to 240 and must then come out as
                // valuesWidth.
                EXPECT_GE(out[i].w, std::floor(c.from[i].w * sx)) << c.rule << ": " << kNames[i];
            }
            EXPECT_EQ(out[kKeyframeValuesWindow].w, kMetrics.valuesWidth) << "never below what the sliders need";
        }
        EXPECT_TRUE(windowsApart(out)) << c.rule;
        EXPECT_TRUE(windowsInside(out, c.to.w, c.to.h)) << c.rule;
    }
}

// The image keeps its aspect, rounds down and is never enlarged. 858 wide gives 858 x 675 / 1200 =
// 482.6, so 482; 300 high gives 533; 2000 x 2000 stays 1200 x 675; an empty room still gets 1 x 1.
TEST(PreviewImage, WholeAndScaledDownWithItsAspectWhereTheWindowIsSmaller) {
    const struct {
        Area room;
        PlacePoint shown;
    } cases[] = {
        {{1200, 675}, {1200, 675}}, {{2000, 2000}, {1200, 675}}, {{858, 483}, {858, 482}},
        {{600, 675}, {600, 337}},   {{1200, 300}, {533, 300}},   {{0, 0}, {1, 1}},
    };
    for (const auto& c : cases) {
        const PlacePoint shown = previewImageSize(c.room.w, c.room.h);
        EXPECT_EQ(shown.x, c.shown.x) << sizeText(c.room);
        EXPECT_EQ(shown.y, c.shown.y) << sizeText(c.room);
    }
}

TEST(NoticePlace, InsideThePreviewBelowItsTitleBar) {
    const PlaceRect preview = {0, 0, 787, 469};
    for (bool right : {false, true}) {
        // One request smaller than the preview and one far larger, which must be clamped inside on
        // either side.
        for (Area size : {Area{520, 190}, Area{2000, 2000}}) {
            const PlaceRect n = noticePlace(preview, size.w, size.h, right, kMetrics);
            EXPECT_GE(n.x, preview.x) << right;
            EXPECT_GE(n.y, preview.y + kMetrics.titleHeight) << right;
            EXPECT_LE(n.x + n.w, preview.x + preview.w) << right;
            EXPECT_LE(n.y + n.h, preview.y + preview.h) << right;
            // The notice may be narrowed but never widened past the width asked for.
            EXPECT_LE(n.w, size.w);
        }
    }
}

// A settings file from before the Track Window: the four windows it places
// keep their places, and the track takes the largest room they leave (one
// that holds its least size, 240 x 240, where any does).
TEST(RoomLeft, ANewWindowGoesWhereTheOthersLeaveRoomAndTheirPlacesStay) {
    // Only the track is marked as needing a place; the four others come from the settings and must
    // not move.
    const bool trackFresh[kInterfaceWindowCount] = {false, false, false, false, true};
    struct Case {
        const char* rule;
        PlaceRect four[4];  // timeline, preview, keyframe values, current values
        Area area;
        bool placed;
        PlaceRect track;
    };
    // In the first case the lowest of the four, the preview, ends at 750, and the track's strip
    // starts 4 rows below at 754, taking the 326 rows left.
    const Case cases[] = {
        {"the four side by side at the top: the strip below them",
         {{0, 0, 520, 150}, {540, 10, 930, 740}, {10, 170, 250, 380}, {280, 170, 250, 380}}, {1920, 1080}, true,
         {0, 754, 1920, 326}},
        {"the preview low and wide: the column at the right, whole",
         {{0, 0, 500, 146}, {0, 400, 1216, 680}, {0, 150, 242, 240}, {246, 150, 242, 240}}, {1920, 1080}, true,
         {1220, 0, 700, 1080}},
        {"the whole screen taken but a short corner: the largest room, smaller than the track's least",
         {{0, 0, 960, 900}, {964, 0, 956, 1080}, {0, 904, 480, 176}, {484, 904, 360, 176}}, {1920, 1080}, true,
         {848, 904, 112, 176}},
        {"no room at all", {{0, 0, 960, 500}, {964, 0, 956, 1080}, {0, 504, 480, 576}, {484, 504, 476, 576}}, {1920, 1080},
         false, {}},
        {"the four over one another", {{0, 0, 600, 400}, {100, 100, 900, 600}, {0, 500, 242, 363}, {300, 500, 242, 363}},
         {1920, 1080}, false, {}},
        {"one of them outside the screen", {{0, 0, 600, 400}, {700, 0, 1216, 710}, {0, 500, 242, 363}, {300, 500, 242, 363}},
         {1600, 900}, false, {}},
    };
    for (const Case& c : cases) {
        // The track starts from a stale rectangle, which must be left untouched whenever
        // placeInRoomLeft returns false.
        PlaceRect r[kInterfaceWindowCount] = {c.four[0], c.four[1], c.four[2], c.four[3], {0, 714, 1920, 366}};
        const PlaceRect before[kInterfaceWindowCount] = {r[0], r[1], r[2], r[3], r[4]};
        EXPECT_EQ(placeInRoomLeft(r, trackFresh, c.area.w, c.area.h, kMetrics), c.placed) << c.rule;
        const PlaceRect& expected = c.placed ? c.track : before[kTrackWindow];
        EXPECT_EQ(r[kTrackWindow].x, expected.x) << c.rule;
        EXPECT_EQ(r[kTrackWindow].y, expected.y) << c.rule;
        EXPECT_EQ(r[kTrackWindow].w, expected.w) << c.rule;
        EXPECT_EQ(r[kTrackWindow].h, expected.h) << c.rule;
        // Only positions of the four are compared; their sizes are not checked here.
        for (int i = 0; i < kTrackWindow; ++i) {
            EXPECT_EQ(r[i].x, before[i].x) << c.rule << ": " << kNames[i] << " kept";
            EXPECT_EQ(r[i].y, before[i].y) << c.rule << ": " << kNames[i] << " kept";
        }
        if (c.placed) {
            EXPECT_TRUE(windowsApart(r) && windowsInside(r, c.area.w, c.area.h)) << c.rule;
        }
    }
}

// The title bar height is passed as 19, the same as in kMetrics.
TEST(TitleBar, KeptInsideTheClientArea) {
    struct Case {
        const char* rule;
        PlacePoint from;
        float windowWidth;
        Area area;
        PlacePoint to;
    };
    // The cases keep 40 pixels of the bar inside: x -1000 becomes -480 (520 - 480 = 40) and 1470
    // becomes 1480 - 40. A y of 900 becomes 760 - 19 = 741.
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
    // Too small an area fails: 5 x 5, or 10 rows for a 19-row bar. A height exactly equal to the
    // bar's fits.
    EXPECT_FALSE(titleBarFits(5, 5, 19));
    EXPECT_FALSE(titleBarFits(1480, 10, 19));
    EXPECT_TRUE(titleBarFits(200, 19, 19));
}

}  // namespace
