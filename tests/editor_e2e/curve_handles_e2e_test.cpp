// The handles on the Track Window's curves end to end: the real editor on its
// own X server, driven with the pointer and the keys as a user does, one
// session for all of it (a start costs more than every step together). A
// handle dragged a known number of pixels; four keyframes selected with a box
// and one of their handles dragged; "Ramp" from a handle's menu; a value
// typed into its named field; a curve focused from its legend entry and
// Escape taking it back without quitting. After each edit the autosave holds
// exactly the numbers expected and no other number changed, and Ctrl+Z
// brings it back byte for byte. With PD_CURVES_SCREENSHOT=<file.png> the
// Track Window is kept as a picture while a curve is focused and one of its
// handles held (the README's).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "editor_screen.h"
#include "harness.h"

namespace curve_handles_e2e {

using e2e::Image;
using namespace editor_e2e;

const double kMusicSeconds = 10.0;
const int kZoom = 8;  // the value the session shapes
const int kKeyframes = 6;
// Value 8 of the keyframes at 0, 2, ... 10 s: the lower band of the track.
const float kZoomValues[kKeyframes] = {0.15f, 0.2f, 0.45f, 0.1f, 0.5f, 0.35f};

// The other 17 values fan out in the upper band (0.7 to 0.9), away from
// value 8's handles and from where the box is drawn (value 0.58).
std::string startScript() {
    std::vector<Key> keys;
    std::vector<Change> changes;
    for (int k = 0; k < kKeyframes; ++k) {
        keys.push_back({2.0f * k, 0.8f});
        for (int j = 0; j < 18; ++j) {
            const float fanned = 0.7f + 0.1f * (1.0f + (float)std::sin(1.3 * j + 0.9 * k));
            changes.push_back({k, j, j == kZoom ? kZoomValues[k] : std::round(fanned * 1000) / 1000});
        }
    }
    return scriptOf(keys, changes);
}

// Every number of a script's text, in order.
std::vector<double> numbersOf(const std::string& text) {
    std::vector<double> numbers;
    std::istringstream in(text);
    double n;
    while (in >> n) numbers.push_back(n);
    return numbers;
}

// Where value `j` of keyframe `k` stands among a script's numbers.
size_t numberAt(int k, int j) { return 1 + (size_t)k * 19 + 1 + (size_t)j; }

// The places among the numbers where two texts differ.
std::vector<size_t> differences(const std::string& a, const std::string& b) {
    const std::vector<double> x = numbersOf(a), y = numbersOf(b);
    std::vector<size_t> places;
    for (size_t i = 0; i < std::max(x.size(), y.size()); ++i)
        if (i >= x.size() || i >= y.size() || x[i] != y[i]) places.push_back(i);
    return places;
}

bool white(const Image::Pixel& p) { return p.r >= 235 && p.g >= 235 && p.b >= 235; }

// The frame round the handle under the pointer, within two pixels of its left side.
bool handleFramed(const Image& image, int x, int y) {
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -8; dx <= -3; ++dx)
            if (white(image.at(x + dx, y + dy))) return true;
    return false;
}

// A menu item under the pointer: the interface's hovered blue.
bool menuItemLit(const Image::Pixel& p) { return p.b >= 170 && p.b > p.r + 90 && p.g > p.r + 40; }

struct Session {
    EditorRun run{kMusicSeconds};
    int bodyTop = 0, bodyBottom = 0;  // rows of the track's body, bottom exclusive

    EditorScreen& e() { return *run.e; }
    e2e::XServer& x() { return run.x; }
    const Layout& layout() const { return run.layout; }
    int at(double seconds) const { return trackX(layout(), seconds, kMusicSeconds); }
    double height() const { return bodyBottom - bodyTop; }
    // The row of a value on the body, as the curves and handles are drawn.
    int rowOf(double value) const { return (int)std::floor(bodyBottom - value * height()); }

    // The body's bottom edge: the scroll bar's thumb (at the widest zoom it
    // fills the bar) starts two rows below it.
    bool findBody(std::string* why) {
        const TrackParts parts = trackParts(layout());
        bodyTop = parts.body.y;
        const Image image = e().picture();
        const int column = at(0.3);
        for (int y = bodyTop + 30; y < layout().track.bottom(); ++y) {
            if (!near(image.at(column, y), Colour{79, 79, 79}, 4)) continue;
            bodyBottom = y - 2;
            return true;
        }
        *why = "no scroll bar below the track";
        return false;
    }

    bool seek(double seconds) {
        const TrackParts parts = trackParts(layout());
        return e().pointTo(at(seconds), parts.ruler.centreY()) && x().buttonDown() && x().buttonUp() &&
               e().waitForPicture([&](const Image& i) { return playheadNear(i, at(seconds), parts.body.y + 5); },
                                  kFrameBound) &&
               e().pointTo(layout().restX, layout().restY);
    }

    std::string autosave() { return run.s.read("script.autosave.txt"); }

    // Waits for the autosave to hold a text other than `old` (the periodic
    // autosave writes within 5 s of a change); false when none came.
    bool autosaveChangedFrom(const std::string& old, std::string* now) {
        return e2e::waitUntil([&] { return (*now = autosave()) != old && !now->empty(); }, kFrameBound);
    }

    // Ctrl+Z, then the autosave must come back to `original` byte for byte.
    bool undoBackTo(const std::string& original) {
        if (!x().focus(e().window()) || !x().key("ctrl+z")) return false;
        return e2e::waitUntil([&] { return autosave() == original; }, kFrameBound);
    }

    // Presses the handle of value `j` of keyframe `k` (on the track at the
    // value `value`), moves the pointer up `pixels` rows, releases. Each step
    // waits for the frame round the handle where it is.
    bool dragHandle(int k, double value, int pixels, std::string* why) {
        const int hx = at(2.0 * k), hy = rowOf(value);
        if (!e().pointTo(hx, hy) ||
            !e().waitForPicture([&](const Image& i) { return handleFramed(i, hx, hy); }, kFrameBound)) {
            *why = "no handle framed under the pointer at " + std::to_string(hx) + ", " + std::to_string(hy);
            return false;
        }
        if (!x().buttonDown() || !e().pointTo(hx, hy - pixels) ||
            !e().waitForPicture([&](const Image& i) { return handleFramed(i, hx, hy - pixels); }, kFrameBound)) {
            x().buttonUp();
            *why = "the handle did not follow the pointer";
            return false;
        }
        return x().buttonUp() && e().pointTo(layout().restX, layout().restY);
    }

    // A legend entry's check box (`index` 0..18), found by its frame in the
    // rows under the scroll bar: boxes are 19 pixels wide, value fields wider.
    bool legendFrames(std::vector<Rect>* boxes, std::vector<Rect>* fields) {
        const Image image = e().picture();
        const int legendTop = bodyBottom + 12 + 4;
        for (int row = 0; legendTop + row * 23 + 19 <= layout().track.bottom(); ++row) {
            const int y = legendTop + row * 23 + 1;
            int start = -1;
            for (int x = layout().track.x; x <= layout().track.right(); ++x) {
                const bool hit = x < layout().track.right() && near(image.at(x, y), shade::kFrame, 6);
                if (hit && start < 0) start = x;
                if (hit || start < 0) continue;
                const Rect r{start, y - 1, x - start, 19};
                if (r.w >= 40) fields->push_back(r);
                if (r.w >= 17 && r.w < 40) boxes->push_back(r);
                start = -1;
            }
        }
        return boxes->size() == 19 && fields->size() == 18;
    }
};

TEST(CurveHandles, DragSelectionRampTypedValueAndFocusInOneSession) {
    Session session;
    std::string why;
    const std::string original = startScript();
    ASSERT_TRUE(session.run.startPaused(original, &why)) << why;
    ASSERT_TRUE(session.seek(9.0)) << "the playhead out of the way: " << session.e().why();
    ASSERT_TRUE(session.findBody(&why)) << why;
    ASSERT_GT(session.height(), 50) << "the body from row " << session.bodyTop << " to " << session.bodyBottom;
    const double h = session.height();
    std::string now;

    // 1. The handle of value 8 of keyframe 2 (4 s, 0.45) up 23 rows: that
    // number alone changes, by 23 / the body's height.
    ASSERT_TRUE(session.dragHandle(2, kZoomValues[2], 23, &why)) << why;
    ASSERT_TRUE(session.autosaveChangedFrom(original, &now)) << "no autosave after the drag";
    std::vector<size_t> changed = differences(original, now);
    ASSERT_EQ(changed.size(), 1u) << now;
    EXPECT_EQ(changed[0], numberAt(2, kZoom));
    EXPECT_NEAR(numbersOf(now)[numberAt(2, kZoom)], kZoomValues[2] + 23 / h, 1.1e-5) << "body height " << h;
    ASSERT_TRUE(session.undoBackTo(original)) << "after Ctrl+Z:\n" << session.autosave();

    // 2. A box over the track from 1.5 to 8.5 s (where no handle is) selects
    // the keyframes at 2, 4, 6 and 8 s; one of their handles (6 s) dragged up
    // 17 rows moves value 8 of all four by the same amount.
    const int boxY = session.rowOf(0.58);
    const Colour boxEdge = {120, 170, 255};
    ASSERT_TRUE(session.e().pointTo(session.at(1.5), boxY));
    ASSERT_TRUE(session.x().buttonDown());
    ASSERT_TRUE(session.e().waitForColour(session.at(1.5), markerProbeY(session.layout()), boxEdge, kFrameBound))
        << "pressed: " << session.e().why();
    ASSERT_TRUE(session.e().pointTo(session.at(8.5), boxY));
    ASSERT_TRUE(session.e().waitForColour(session.at(8.5), markerProbeY(session.layout()), boxEdge, kFrameBound))
        << "dragged: " << session.e().why();
    ASSERT_TRUE(session.x().buttonUp());
    ASSERT_TRUE(session.e().pointTo(session.layout().restX, session.layout().restY));
    for (double t : {2.0, 4.0, 6.0, 8.0})
        ASSERT_TRUE(session.e().waitForColour(markerProbeX(session.at(t)), markerProbeY(session.layout()),
                                              shade::kMarkerSelected, kFrameBound))
            << "selected at " << t << " s: " << session.e().why();
    ASSERT_TRUE(session.dragHandle(3, kZoomValues[3], 17, &why)) << why;
    ASSERT_TRUE(session.autosaveChangedFrom(original, &now)) << "no autosave after the drag of four";
    changed = differences(original, now);
    const std::vector<size_t> four = {numberAt(1, kZoom), numberAt(2, kZoom), numberAt(3, kZoom), numberAt(4, kZoom)};
    EXPECT_EQ(changed, four) << now;
    for (int k = 1; k <= 4; ++k)
        EXPECT_NEAR(numbersOf(now)[numberAt(k, kZoom)], kZoomValues[k] + 17 / h, 1.1e-5) << "keyframe " << k;
    ASSERT_TRUE(session.undoBackTo(original)) << "after Ctrl+Z:\n" << session.autosave();

    // 3. "Ramp" from the menu of a selected keyframe's handle: the four on the
    // line from 0.2 at 2 s to 0.5 at 8 s.
    const int mx = session.at(6.0), my = session.rowOf(kZoomValues[3]);
    ASSERT_TRUE(session.e().pointTo(mx, my));
    ASSERT_TRUE(session.e().waitForPicture([&](const Image& i) { return handleFramed(i, mx, my); }, kFrameBound));
    ASSERT_TRUE(session.x().buttonDown(3) && session.x().buttonUp(3));
    // The menu opens at the pointer; its second item (Ramp) a row below the first.
    const int itemX = mx + 60, itemY = my + 1 + 8 + 17 + 6;
    ASSERT_TRUE(session.e().pointTo(itemX, itemY));
    ASSERT_TRUE(session.e().waitForPicture([&](const Image& i) { return menuItemLit(i.at(itemX, itemY)); }, kFrameBound))
        << "no menu item lit under the pointer: " << describe(session.e().picture().at(itemX, itemY));
    ASSERT_TRUE(session.x().buttonDown() && session.x().buttonUp());
    ASSERT_TRUE(session.e().pointTo(session.layout().restX, session.layout().restY));
    ASSERT_TRUE(session.autosaveChangedFrom(original, &now)) << "no autosave after the ramp";
    EXPECT_EQ(differences(original, now), (std::vector<size_t>{numberAt(2, kZoom), numberAt(3, kZoom)})) << now;
    EXPECT_NEAR(numbersOf(now)[numberAt(2, kZoom)], 0.3, 1.1e-5);
    EXPECT_NEAR(numbersOf(now)[numberAt(3, kZoom)], 0.4, 1.1e-5);
    ASSERT_TRUE(session.undoBackTo(original)) << "after Ctrl+Z:\n" << session.autosave();

    // 4. 0.375 typed into value 8's field: all four selected hold it.
    std::vector<Rect> boxes, fields;
    ASSERT_TRUE(session.legendFrames(&boxes, &fields)) << boxes.size() << " check boxes, " << fields.size() << " fields";
    const Rect field = fields[kZoom];
    ASSERT_TRUE(session.e().pointTo(field.centreX(), field.centreY()));
    ASSERT_TRUE(session.x().buttonDown() && session.x().buttonUp());
    ASSERT_TRUE(session.e().waitForColour(field.x + 2, field.y + 1, shade::kFrameActive, kFrameBound))
        << "the field has the keyboard: " << session.e().why();
    ASSERT_TRUE(session.x().key("0 period 3 7 5"));
    // Held until a frame has seen it: the interface reads keys by their state.
    ASSERT_TRUE(session.x().keyDown("Return"));
    ASSERT_TRUE(session.e().waitForPicture(
        [&](const Image& i) { return !near(i.at(field.x + 2, field.y + 1), shade::kFrameActive, 6); }, kFrameBound));
    ASSERT_TRUE(session.x().keyUp("Return"));
    ASSERT_TRUE(session.e().pointTo(session.layout().restX, session.layout().restY));
    ASSERT_TRUE(session.autosaveChangedFrom(original, &now)) << "no autosave after the typed value";
    EXPECT_EQ(differences(original, now), four) << now;
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(numbersOf(now)[numberAt(k, kZoom)], 0.375) << "keyframe " << k;
    ASSERT_TRUE(session.undoBackTo(original)) << "after Ctrl+Z:\n" << session.autosave();

    // 5. A right click on value 8's legend entry focuses it: the value axis
    // shows (its line at 0 ten rows above the body's bottom). Escape goes
    // back and the editor stays; a second Escape, with no curve focused, quits.
    const Colour axisLine = {88, 94, 108};
    const int lineX = session.at(3.0), lineY = session.bodyBottom - 10;
    ASSERT_TRUE(session.e().pointTo(boxes[kZoom].centreX(), boxes[kZoom].centreY()));
    ASSERT_TRUE(session.x().buttonDown(3) && session.x().buttonUp(3));
    ASSERT_TRUE(session.e().waitForColour(lineX, lineY, axisLine, kFrameBound)) << "no axis: " << session.e().why();
    const char* keep = std::getenv("PD_CURVES_SCREENSHOT");
    if (keep && *keep) {
        // A handle held at the top of its drag, framed, the others faint.
        const int hx = session.at(4.0), focusBottom = session.bodyBottom - 10;
        const int hy = (int)std::floor(focusBottom - kZoomValues[2] * (h - 20));
        ASSERT_TRUE(session.e().pointTo(hx, hy));
        ASSERT_TRUE(session.e().waitForPicture([&](const Image& i) { return handleFramed(i, hx, hy); }, kFrameBound));
        char id[32], crop[64];
        std::snprintf(id, sizeof id, "0x%lx", session.e().window());
        const Rect& t = session.layout().track;
        std::snprintf(crop, sizeof crop, "%dx%d+%d+%d", t.w, t.h, t.x, t.y);
        EXPECT_EQ(session.x().run({"import", "-window", id, "-crop", crop, "+repage", keep}, nullptr, 60), 0);
        ASSERT_TRUE(session.e().pointTo(session.layout().restX, session.layout().restY));
    }
    ASSERT_TRUE(session.x().focus(session.e().window()) && session.x().key("Escape"));
    Image last;
    EXPECT_TRUE(session.e().waitForPicture([&](const Image& i) { return !near(i.at(lineX, lineY), axisLine, 6); },
                                           kFrameBound, &last))
        << "the axis stays: " << describe(last.at(lineX, lineY));
    EXPECT_TRUE(session.run.p->running()) << "Escape from a focused curve quit the editor";
    ASSERT_TRUE(session.x().key("Escape"));
    EXPECT_EQ(session.run.p->waitForExit(kExitBound), 0) << session.run.p->errors();
    EXPECT_EQ(session.autosave(), original) << "every edit undone";
}

}  // namespace curve_handles_e2e
