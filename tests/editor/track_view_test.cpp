/*
 * Checks the pure arithmetic that maps seconds to pixels on the track, using fixed tables of cases
 * over a 180 s piece on 1800 pixels. fitView takes a requested view and bounds it to the piece and
 * the width. xAtTime and timeAtX convert between seconds and pixels in that view. zoomAround,
 * scrollBy and keepInView each return a new view that stays within the piece. rulerStep and
 * rulerLabel pick the tick spacing and its text from the zoom.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor/track_view.h"

namespace {

// A piece of three minutes on a 1800-pixel track: the widest zoom is 0.1 s a pixel.
const double kLength = 180.0;
// At the widest zoom the whole piece fills the track, 180 / 1800 = 0.1 s a pixel, and most
// expected numbers below derive from these two values.
const double kWidth = 1800.0;

// Each case gives a requested view, a piece and a width, the view fitView should return, and one
// time and pixel pair that the test checks in both directions.
struct MappingCase {
    const char* rule;
    TrackView asked;
    double length;
    double width;
    TrackView fitted;
    double seconds;  // a time and the pixel it lands on
    double x;
};

// A zero secondsPerPixel asks for the whole piece. The narrowest zoom is 0.001 s a pixel, 1.8 s
// over 1800 pixels, so a finer request is raised to it: a start of 100 then ends at 101.8 at x
// 1800. A start of 179.5 would run past 180, so it is pulled back to 180 − 1.8 = 178.2. A piece of
// no length gets the narrowest zoom from 0, and a track of no width puts the whole 180 s in one
// pixel.
TEST(TrackView, TimeToPixelAtTheZoomExtremes) {
    const MappingCase cases[] = {
        {"first fit shows the whole piece", {0, 0}, kLength, kWidth, {0, 0.1}, 180.0, 1800.0},
        {"widest: the start at the left edge", {0, 0.1}, kLength, kWidth, {0, 0.1}, 0.0, 0.0},
        {"widest: the middle", {0, 0.1}, kLength, kWidth, {0, 0.1}, 90.0, 900.0},
        {"wider than the piece is refused", {30, 5.0}, kLength, kWidth, {0, 0.1}, 180.0, 1800.0},
        {"narrowest", {100, 0.001}, kLength, kWidth, {100, 0.001}, 101.0, 1000.0},
        {"narrower than the narrowest is refused", {100, 1e-7}, kLength, kWidth, {100, 0.001}, 101.8, 1800.0},
        {"narrowest at the end: the start pulled back", {179.5, 0.001}, kLength, kWidth, {178.2, 0.001}, 180.0, 1800.0},
        {"a negative start", {-5, 0.01}, kLength, kWidth, {0, 0.01}, 1.0, 100.0},
        {"a piece shorter than the narrowest span", {0, 0}, 1.0, kWidth, {0, 0.001}, 1.0, 1000.0},
        {"no music at all", {3, 0}, 0.0, kWidth, {0, 0.001}, 0.0, 0.0},
        {"a track of no width", {0, 0}, kLength, 0.0, {0, 180.0}, 180.0, 1.0},
    };
    // Checking timeAtX against the same pair shows that it inverts xAtTime on the fitted view.
    for (const MappingCase& c : cases) {
        TrackView v = fitView(c.asked, c.length, c.width);
        EXPECT_NEAR(v.start, c.fitted.start, 1e-9) << c.rule;
        EXPECT_NEAR(v.secondsPerPixel, c.fitted.secondsPerPixel, 1e-12) << c.rule;
        EXPECT_NEAR(xAtTime(v, c.seconds), c.x, 1e-6) << c.rule;
        EXPECT_NEAR(timeAtX(v, c.x), c.seconds, 1e-9) << c.rule;
    }
}

// factor multiplies secondsPerPixel, so 0.5 zooms in and 2.0 zooms out.
struct ZoomCase {
    const char* rule;
    TrackView from;
    double x;
    double factor;
    double secondsPerPixel;  // afterwards
    double anchored;         // the time under x afterwards
};

// From {60, 0.01} the time at x 450 is 64.5. Doubling the scale gives 0.02, and a start of 64.5 −
// 450 × 0.02 = 55.5 keeps 64.5 under the pointer. Zooming out past the widest stops at 0.1, where
// the piece fills the track, so the start must be 0 and x 450 then shows 45 s, not 64.5.
TEST(TrackView, ZoomKeepsTheTimeUnderThePointerWithinTheBounds) {
    const ZoomCase cases[] = {
        {"in around the middle", {0, 0.1}, 900, 0.5, 0.05, 90.0},
        {"in around the left edge", {0, 0.1}, 0, 0.5, 0.05, 0.0},
        {"in around a point near the end", {0, 0.1}, 1700, 0.5, 0.05, 170.0},
        {"out from a narrow view", {60, 0.01}, 450, 2.0, 0.02, 64.5},
        {"out past the widest stops there", {60, 0.01}, 450, 1000.0, 0.1, 45.0},
        {"in past the narrowest stops there", {60, 0.01}, 450, 1e-6, 0.001, 64.5},
    };
    // Every result is also checked to start at or after 0 and to end at or before the piece's end.
    for (const ZoomCase& c : cases) {
        TrackView v = zoomAround(c.from, c.x, c.factor, kLength, kWidth);
        EXPECT_NEAR(v.secondsPerPixel, c.secondsPerPixel, 1e-12) << c.rule;
        EXPECT_NEAR(timeAtX(v, c.x), c.anchored, 1e-9) << c.rule;
        EXPECT_GE(v.start, 0.0) << c.rule;
        EXPECT_LE(timeAtX(v, kWidth), kLength + 1e-9) << c.rule;
    }
}

// At 0.01 s a pixel the 1800-pixel track shows 18 s. Scrolling 100 pixels moves the view by 1 s,
// and the latest possible start is 180 − 18 = 162.
TEST(TrackView, ScrollAndFollowStayWithinThePiece) {
    const TrackView narrow{60, 0.01};  // 18 s visible
    EXPECT_NEAR(scrollBy(narrow, 100, kLength, kWidth).start, 61.0, 1e-9);
    EXPECT_NEAR(scrollBy(narrow, -1e6, kLength, kWidth).start, 0.0, 1e-9);
    EXPECT_NEAR(scrollBy(narrow, 1e6, kLength, kWidth).start, 162.0, 1e-9);

    struct FollowCase {
        const char* rule;
        double playhead;
        double start;  // afterwards
    };
    // The right edge is 60 + 18 = 78, and a playhead there still counts as inside. Past either
    // edge the view is placed with the playhead a tenth of the span in from the left: 90 − 1.8 =
    // 88.2 and 10 − 1.8 = 8.2. For 179 that would give 177.2, which is then held back to the
    // latest start, 162.
    const FollowCase cases[] = {
        {"inside: unchanged", 70.0, 60.0},
        {"at the right edge: unchanged", 78.0, 60.0},
        {"past the right edge: a tenth in from the left", 90.0, 88.2},
        {"before the left edge", 10.0, 8.2},
        {"near the end: as far as the piece goes", 179.0, 162.0},
    };
    for (const FollowCase& c : cases)
        EXPECT_NEAR(keepInView(narrow, c.playhead, kLength, kWidth).start, c.start, 1e-9) << c.rule;
}

// Each expected step is the smallest 1, 2 or 5 times a power of ten that spans at least 80 pixels.
// At 0.1 s a pixel, 80 pixels are 8 s, which rounds up to 10. At 0.001 they are 0.08 s, giving
// 0.1. At 100 they are 8000 s, giving 10000. The 3600 s step at 45 s a pixel is an hour step
// outside that series. Labels switch to minutes and seconds at the larger steps.
TEST(TrackView, RulerStepsAndLabelsFollowTheZoom) {
    struct RulerCase {
        double secondsPerPixel;
        double seconds;
        double step;
        const char* label;
    };
    const RulerCase cases[] = {
        {0.1, 90.0, 10.0, "1:30"},      // the whole piece: minutes and seconds
        {0.1, 185.0, 10.0, "3:05"},
        {0.02, 12.0, 2.0, "12 s"},      // a few seconds per label
        {0.005, 12.5, 0.5, "12.5 s"},
        {0.001, 12.25, 0.1, "12.2 s"},  // the narrowest zoom
        {0.0001, 1.25, 0.01, "1.25 s"},
        {45.0, 3600.0, 3600.0, "60:00"},       // an hour a label
        {100.0, 10000.0, 10000.0, "166:40"},  // beyond: 1, 2, 5 times a power of ten
        {1e30 / 1920, 1e30, 5e28, "1e+30 s"},  // far times in six digits
    };
    for (const RulerCase& c : cases) {
        double step = rulerStep(c.secondsPerPixel, 80.0);
        EXPECT_DOUBLE_EQ(step, c.step) << c.secondsPerPixel;
        char text[32];
        rulerLabel(c.seconds, step, text, sizeof text);
        EXPECT_EQ(std::string(text), c.label) << c.secondsPerPixel;
    }
}

}  // namespace
