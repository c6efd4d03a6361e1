/*
 * Lets an end-to-end test place the editor's windows, find widgets in captured pictures by
 * geometry and colour, and drive them through the X server as a user would. The layout functions
 * give window rectangles, iniText turns them into text written before launch, and the geometry
 * helpers (timelineRow, valueSlider, previewImage, trackParts) derive widget rectangles from those
 * windows. EditorScreen::start finds the program window and its screen origin; picture, pointer
 * and resize calls rely on those. Each interaction waits on pixel colours through waitForPicture
 * and leaves its failure reason in why_. EditorRun builds the X server, scratch folder, Program
 * and EditorScreen, in that order.
 */
#include "editor_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace editor_e2e {

namespace shade {
// Clear colour (0.45, 0.55, 0.6) and window background (0.06, alpha 0.94) over it.
const Colour kClear = {115, 140, 153};
const Colour kWindowBackground = {21, 22, 23};
const Colour kTitle = {10, 10, 10};
const Colour kTitleActive = {41, 74, 122};
// Button (0.26, 0.59, 0.98) at alpha 0.4, hovered opaque, active (0.06, 0.53, 0.98).
const Colour kButton = {39, 73, 114};
const Colour kButtonHovered = {66, 150, 250};
const Colour kButtonActive = {15, 135, 250};
// Frame (0.16, 0.29, 0.48) at 0.54; hovered and active in the button's blue at 0.4 and 0.67.
const Colour kFrame = {32, 50, 77};
const Colour kFrameHovered = {39, 73, 114};
const Colour kFrameActive = {51, 108, 175};
const Colour kGrab = {61, 133, 224};
const Colour kGrabActive = {66, 150, 250};
// Hue 0.3: saturation 0.2, 0.3, 0.4 at value 0.5 for the frame, 0.5 at 0.9 for the grab.
const Colour kGreenFrame = {107, 128, 102};
const Colour kGreenFrameHovered = {97, 128, 89};
const Colour kGreenFrameActive = {87, 128, 77};
const Colour kGreenGrab = {138, 230, 115};
// The active button's blue at half strength over the window background.
const Colour kMarker = {200, 200, 200};
const Colour kMarkerSelected = {255, 190, 60};
const Colour kMarkerShadow = {18, 79, 137};
const Colour kWaveform = {70, 78, 92};
const Colour kPlayhead = {255, 70, 70};
}  // namespace shade

namespace {

// Dear ImGui's default metrics (13-pixel font).
const int kTitleHeight = 19;
const int kPadding = 8;
const int kFrameHeight = 19;
const int kRowStep = kFrameHeight + 4;
const int kContentTop = kTitleHeight + kPadding;
// The value sliders: 18 x 160, 8 apart both ways; the grab is 10 high, 2 inside the frame.
const int kSliderWidth = 18;
const int kSliderHeight = 160;
const int kSliderGap = 8;
const int kGrabSize = 10;
const int kGrabPadding = 2;

// Poll interval in seconds for waitForPicture; start and resizeOnly pass their own intervals of
// 0.2 and 0.1.
const double kPoll = 0.05;

// Formats an X window id the way xdotool and the failure messages take it, e.g. 4194305 becomes
// "0x400001".
std::string hexId(unsigned long window) {
    char text[32];
    snprintf(text, sizeof text, "0x%lx", window);
    return text;
}

// The tolerance of 16 accepts the blue grab, idle or active, and the green one, so one scan reads
// sliders in both values windows.
bool isGrab(const e2e::Image::Pixel& p) {
    return near(p, shade::kGrab, 16) || near(p, shade::kGrabActive, 16) || near(p, shade::kGreenGrab, 16);
}

// All three button states match, so a button under the pointer is still found.
bool isButton(const e2e::Image::Pixel& p) {
    return near(p, shade::kButton, 12) || near(p, shade::kButtonHovered, 12) || near(p, shade::kButtonActive, 12);
}

// First and last index in [from, to) where `hit` holds, scanning with `at`.
template <typename At>
bool span(int from, int to, At at, int* first, int* last) {
    *first = -1;
    for (int i = from; i < to; ++i) {
        // Only isGrab decides a hit, whatever `at` returns; *last is written only on a hit, so it
        // means something only after a true return.
        if (!isGrab(at(i))) continue;
        if (*first < 0) *first = i;
        *last = i;
    }
    // False when no grab pixel lies in the range, with *first left at -1.
    return *first >= 0;
}

// Builds one script line: the time with two decimals and a tab, then 18 values with five decimals,
// e.g. time 1.5 with all values 0.25 gives "1.50\t0.25000 0.25000 ... 0.25000\n"; values must hold
// 18 floats.
std::string keyLine(float time, const float* values) {
    char number[32];
    snprintf(number, sizeof number, "%.2f\t", time);
    std::string line = number;
    for (int i = 0; i < 18; ++i) {
        // The first value gets no leading space, so single spaces sit only between values.
        snprintf(number, sizeof number, i ? " %.5f" : "%.5f", values[i]);
        line += number;
    }
    return line + "\n";
}

}  // namespace

// Each channel is checked on its own, inclusive: (125, 140, 153) is near kClear at the default
// tolerance of 10, (126, 140, 153) is not.
bool near(const e2e::Image::Pixel& pixel, const Colour& colour, int tolerance) {
    return std::abs(pixel.r - colour.r) <= tolerance && std::abs(pixel.g - colour.g) <= tolerance &&
           std::abs(pixel.b - colour.b) <= tolerance;
}

std::string describe(const e2e::Image::Pixel& pixel) {
    char text[48];
    snprintf(text, sizeof text, "(%d, %d, %d)", pixel.r, pixel.g, pixel.b);
    return text;
}

Layout compactLayout() {
    Layout layout;
    layout.timeline = {10, 10, 520, 150};
    layout.keyframeValues = {10, 170, 250, 380};
    layout.currentValues = {280, 170, 250, 380};
    layout.preview = {540, 10, 930, 740};
    layout.track = {10, 770, 1460, 300};
    // The resting point lies between the two values windows (x 260 to 280), below their bottoms at
    // 550 and above the track at 770, so nothing under it reacts to hovering.
    layout.restX = 270;
    layout.restY = 700;
    return layout;
}

Layout wideLayout() {
    Layout layout;
    layout.timeline = {8, 8, 680, 150};
    layout.keyframeValues = {8, 166, 336, 380};
    layout.currentValues = {352, 166, 336, 380};
    // The 1200 x 675 image and the window's padding and title bar around it.
    layout.preview = {696, 8, 1216, 710};
    layout.track = {8, 554, 680, 160};
    // (300, 721) is just below the track's bottom at 714 and left of the preview at 696, off every
    // window.
    layout.restX = 300;
    layout.restY = 721;
    return layout;
}

Layout firstRunLayout() {
    Layout layout;
    layout.preview = {0, 0, 1216, 710};
    layout.timeline = {1220, 0, 700, 146};
    layout.keyframeValues = {1220, 150, 242, 363};
    layout.currentValues = {1466, 150, 242, 363};
    layout.track = {0, 714, 1920, 366};
    // (1800, 600) is right of the current values window (ending at 1708), below the timeline
    // (ending at 146) and above the track (at 714).
    layout.restX = 1800;
    layout.restY = 600;
    return layout;
}

const char* const kFullQualityIni = "[Editor][Preview]\nQuality=Full\n\n";

// Writes one "[Window][name]" section per window with Pos, Size and Collapsed=0, e.g. the compact
// timeline gives "Pos=10,10" and "Size=520,150"; the titles must stay the same strings as in
// windowsOf.
std::string iniText(const Layout& layout) {
    struct Entry {
        const char* name;
        Rect rect;
    };
    const Entry entries[] = {
        {"Timeline Window", layout.timeline},
        {"Preview Window", layout.preview},
        {"Keyframe Values Window", layout.keyframeValues},
        {"Current Values Window", layout.currentValues},
        {"Track Window", layout.track},
    };
    std::string text;
    char line[160];
    for (const Entry& e : entries) {
        // The 160-byte buffer holds the longest title with four numbers of window size.
        snprintf(line, sizeof line, "[Window][%s]\nPos=%d,%d\nSize=%d,%d\nCollapsed=0\n\n", e.name, e.rect.x,
                 e.rect.y, e.rect.w, e.rect.h);
        text += line;
    }
    return text;
}

std::vector<NamedWindow> windowsOf(const Layout& layout) {
    return {{"Timeline Window", layout.timeline},
            {"Preview Window", layout.preview},
            {"Keyframe Values Window", layout.keyframeValues},
            {"Current Values Window", layout.currentValues},
            {"Track Window", layout.track}};
}

// Ends after the Size line, with no Collapsed line or blank line, so it is a prefix of the section
// iniText writes for the same window.
std::string placementText(const NamedWindow& w) {
    return "[Window][" + std::string(w.name) + "]\nPos=" + std::to_string(w.rect.x) + "," + std::to_string(w.rect.y) +
           "\nSize=" + std::to_string(w.rect.w) + "," + std::to_string(w.rect.h) + "\n";
}

bool isTitle(const e2e::Image::Pixel& p) { return near(p, shade::kTitle) || near(p, shade::kTitleActive); }

// Row n starts below the title bar and padding, 23 pixels per row: in the compact layout
// kIndexSlider (2) is at x 18, y 10 + 27 + 46 = 83, 504 wide and 19 high.
Rect timelineRow(const Layout& layout, TimelineRow row) {
    const Rect& w = layout.timeline;
    return Rect{w.x + kPadding, w.y + kContentTop + kRowStep * row, w.w - 2 * kPadding, kFrameHeight};
}

Rect fullWidthSlider(const Layout& layout, TimelineRow row) {
    Rect r = timelineRow(layout, row);
    r.w -= 1;
    return r;
}

// Indices 0..8 are the first row and 9..17 the second: index 10 is row 1, column 1, so in the
// compact keyframe window it sits at x 10 + 8 + 26 = 44, y 170 + 27 + 168 = 365.
Rect valueSlider(const Rect& window, int index) {
    int row = index / 9;
    int column = index % 9;
    return Rect{window.x + kPadding + column * (kSliderWidth + kSliderGap),
                window.y + kContentTop + row * (kSliderHeight + kSliderGap), kSliderWidth, kSliderHeight};
}

Rect previewImage(const Rect& window) {
    const int roomW = window.w - 2 * kPadding;
    const int roomH = window.h - kContentTop - kPadding;
    Rect r{window.x + kPadding, window.y + kContentTop, 1200, 675};
    if (roomW >= 1200 && roomH >= 675) return r;
    // Scaled down whole, its aspect kept, in whole pixels.
    const double scale = std::min(roomW / 1200.0, roomH / 675.0);
    r.w = std::min(roomW, (int)std::floor(1200.0 * scale + 0.01));
    r.h = std::min(roomH, (int)std::floor(675.0 * scale + 0.01));
    return r;
}

// The Track Window's rows under its row of controls and its status line: ruler 20, lane 16, then the body.
const int kTrackRulerHeight = 20;
const int kTrackLaneHeight = 16;
const int kTrackMinBody = 40;

// In the compact layout (track at 10, 770) the ruler starts at y 770 + 27 + 46 = 843 and is 1444
// wide, the lane at 863, the body at 879.
TrackParts trackParts(const Layout& layout) {
    const Rect& w = layout.track;
    const int x = w.x + kPadding;
    const int width = w.w - 2 * kPadding;
    const int rulerY = w.y + kContentTop + 2 * kRowStep;
    TrackParts parts;
    parts.ruler = {x, rulerY, width, kTrackRulerHeight};
    parts.lane = {x, rulerY + kTrackRulerHeight, width, kTrackLaneHeight};
    parts.body = {x, parts.lane.bottom(), width, kTrackMinBody};
    return parts;
}

std::vector<Rect> trackTopRowFields(const e2e::Image& image, const Layout& layout) {
    std::vector<Rect> fields;
    // Scans one pixel below the first content row's top (title 19 plus padding 8).
    const int y = layout.track.y + 19 + 8 + 1;
    int start = -1;
    for (int x = layout.track.x; x <= layout.track.right(); ++x) {
        // Tolerance 6 takes only the idle frame colour, so a hovered or active field drops out; x
        // at right() counts as a miss so a run reaching the edge is still closed.
        const bool hit = x < layout.track.right() && near(image.at(x, y), shade::kFrame, 6);
        if (hit && start < 0) start = x;
        if (!hit && start >= 0) {
            // Runs under 40 pixels are not fields; each kept rect is moved back up to the frame's
            // top and given a 19-pixel height.
            if (x - start >= 40) fields.push_back(Rect{start, y - 1, x - start, 19});
            start = -1;
        }
    }
    return fields;
}

// Maps seconds linearly over the ruler: compact ruler x 18, width 1444, 30 s of 120 s gives 18 +
// 361 = 379.
int trackX(const Layout& layout, double seconds, double length) {
    const Rect& ruler = trackParts(layout).ruler;
    return ruler.x + (int)std::lround(seconds / length * ruler.w);
}

// The marker is a triangle 10 wide at the top of the lane (2 pixels in), its
// tip at the bottom: 3 pixels down, 2 pixels aside is well inside it.
int markerProbeX(int markerX) { return markerX + 2; }
int markerProbeY(const Layout& layout) { return trackParts(layout).lane.y + 3; }

bool playheadNear(const e2e::Image& image, int x, int y) {
    // Looks at the three columns x - 1 to x + 1 with tolerance 16.
    for (int dx = -1; dx <= 1; ++dx)
        if (near(image.at(x + dx, y), shade::kPlayhead, 16)) return true;
    return false;
}

std::vector<uint8_t> regionBytes(const e2e::Image& image, const Rect& r) {
    std::vector<uint8_t> bytes;
    // Rows are cut to the picture top and bottom and columns at the right edge only; r.x is used
    // as given, so it must not be negative. Each pixel is three RGB bytes.
    for (int y = std::max(r.y, 0); y < r.bottom() && y < image.height; ++y) {
        const size_t from = ((size_t)y * image.width + r.x) * 3;
        const size_t to = ((size_t)y * image.width + std::min(r.right(), image.width)) * 3;
        bytes.insert(bytes.end(), image.rgb.begin() + from, image.rgb.begin() + to);
    }
    return bytes;
}

bool draftMarkShown(const e2e::Image& image, const Rect& preview) {
    const Colour letters = {255, 210, 90};
    int seen = 0;
    // Scans a 108 x 28 box two pixels in from the image's corner; at least 8 amber pixels within
    // 40 per channel count as the mark, so a lone pixel of a like colour does not.
    for (int y = preview.y + 2; y < preview.y + 30; ++y)
        for (int x = preview.x + 2; x < preview.x + 110; ++x) seen += near(image.at(x, y), letters, 40);
    return seen >= 8;
}

std::string scriptOf(const std::vector<Key>& keys) { return scriptOf(keys, {}); }

std::string scriptOf(const std::vector<Key>& keys, const std::vector<Change>& changes) {
    // The first line is the keyframe count, then one keyLine per key.
    std::string text = std::to_string(keys.size()) + "\n";
    for (size_t k = 0; k < keys.size(); ++k) {
        float values[18];
        // Every value starts at the key's single value; changes then overwrite by index, a later
        // change to the same slot winning; c.index must be 0..17. With keys {0, 0.5}, {2, 0.5} and
        // change {1, 3, 0.9}, the second line's fourth value is 0.90000.
        for (float& v : values) v = keys[k].value;
        for (const Change& c : changes)
            if (c.keyframe == (int)k) values[c.index] = c.value;
        text += keyLine(keys[k].time, values);
    }
    return text;
}

// ---- EditorScreen ----

EditorScreen::EditorScreen(const e2e::XServer& x, e2e::Program& program, const Layout& layout)
    : x_(x), program_(program), pixels_(x.display()), layout_(layout) {}

bool EditorScreen::start(double timeoutSeconds) {
    if (!program_.waitForWindow(timeoutSeconds)) {
        why_ = "no window; the program said:\n" + program_.errors();
        return false;
    }
    // The timeline window's title bar and background where imgui.ini put it.
    // The window that shows them is the program's: SDL may make and drop
    // another window of the same name while it starts.
    const Rect& t = layout_.timeline;
    // A title colour 4 pixels in from the timeline's right edge and the window background 3 pixels
    // above its bottom-left corner show the window drawn at its ini place.
    auto timelineShown = [&](const e2e::Image& image) {
        e2e::Image::Pixel title = image.at(t.right() - 4, t.y + 3);
        return (near(title, shade::kTitle) || near(title, shade::kTitleActive)) &&
               near(image.at(t.x + 2, t.bottom() - 3), shade::kWindowBackground);
    };
    std::string seen;
    bool drawn = e2e::waitUntil(
        [&] {
            // An ended program stops the wait at once; the check below turns that into its own
            // failure.
            if (!program_.running()) return true;
            // Rebuilt on each poll, so the failure message lists only the windows seen by the last
            // poll.
            seen.clear();
            for (unsigned long w : x_.findWindows("^Editor$", program_.pid())) {
                e2e::Image image = pixels_.read(w);
                seen += " " + hexId(w) + ": " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                        ", title " + describe(image.at(t.right() - 4, t.y + 3)) + ", inside " +
                        describe(image.at(t.x + 2, t.bottom() - 3)) + ";";
                // The first matching window wins; window_ is set only here.
                if (!image.empty() && timelineShown(image)) {
                    window_ = w;
                    return true;
                }
            }
            return false;
        },
        timeoutSeconds, 0.2);
    if (!program_.running()) {
        why_ = "the program ended:\n" + program_.errors();
        return false;
    }
    if (!drawn) {
        why_ = "the timeline window never showed at its place; seen:" + seen;
        return false;
    }
    int w = 0, h = 0;
    // The origin is what toScreen adds to every pointer position.
    if (!x_.windowGeometry(window_, &originX_, &originY_, &w, &h)) {
        why_ = "no window geometry";
        return false;
    }
    if (!x_.focus(window_)) {
        why_ = "cannot focus the window";
        return false;
    }
    return true;
}

e2e::Image EditorScreen::picture() const { return pixels_.read(window_); }

// Returns false when the program ends, with why_ set, or when the bound passes, leaving why_ to
// the caller; an empty picture never satisfies the condition.
bool EditorScreen::waitForPicture(const std::function<bool(const e2e::Image&)>& condition, double timeoutSeconds,
                                  e2e::Image* last) {
    e2e::Image image;
    bool ok = e2e::waitUntil(
        [&] {
            if (!program_.running()) return true;
            image = picture();
            return !image.empty() && condition(image);
        },
        timeoutSeconds, kPoll);
    // *last gets the last polled picture even on failure, so the caller can report what was seen.
    if (last) *last = image;
    if (!program_.running()) {
        why_ = "the program ended:\n" + program_.errors();
        return false;
    }
    return ok;
}

bool EditorScreen::waitForColour(int x, int y, const Colour& colour, double timeoutSeconds) {
    e2e::Image last;
    if (waitForPicture([&](const e2e::Image& image) { return near(image.at(x, y), colour); }, timeoutSeconds, &last))
        return true;
    char text[96];
    snprintf(text, sizeof text, "pixel %d,%d is %s, not ", x, y, describe(last.at(x, y)).c_str());
    // why_ is written only while the program runs, so the "program ended" message set by
    // waitForPicture stays.
    if (program_.running()) why_ = text + describe({colour.r, colour.g, colour.b});
    return false;
}

std::vector<Rect> EditorScreen::buttons(TimelineRow row) {
    std::vector<Rect> found;
    Rect r = timelineRow(layout_, row);
    e2e::Image image = picture();
    // One pixel below a button's top edge holds its fill colour only.
    int y = r.y + 1;
    int start = -1;
    for (int x = layout_.timeline.x; x <= layout_.timeline.right(); ++x) {
        bool hit = x < layout_.timeline.right() && isButton(image.at(x, y));
        if (hit && start < 0) start = x;
        if (!hit && start >= 0) {
            // Runs shorter than 12 pixels are dropped; each button takes the row's top and the
            // 19-pixel frame height.
            if (x - start >= 12) found.push_back(Rect{start, r.y, x - start, kFrameHeight});
            start = -1;
        }
    }
    return found;
}

Rect EditorScreen::button(TimelineRow row, int index) {
    std::vector<Rect> all = buttons(row);
    // The empty Rect has w 0, which click rejects as "no such button".
    return index < (int)all.size() ? all[index] : Rect{};
}

// Client coordinates plus the origin read in start or refreshed by resizeOnly.
bool EditorScreen::toScreen(int x, int y, int* sx, int* sy) const {
    *sx = originX_ + x;
    *sy = originY_ + y;
    return true;
}

bool EditorScreen::pointTo(int x, int y) {
    int sx = 0, sy = 0;
    toScreen(x, y, &sx, &sy);
    // The warp one pixel left and the relative step of 1 land exactly on (sx, sy).
    return x_.moveMouse(sx - 1, sy) && x_.moveMouseRelative(1, 0);
}

bool EditorScreen::press(int x, int y, int probeX, int probeY, const Colour& hovered, const Colour& active,
                         double timeoutSeconds) {
    if (!pointTo(x, y) || !waitForColour(probeX, probeY, hovered, timeoutSeconds)) {
        why_ = "hovering: " + why_;
        return false;
    }
    if (!x_.buttonDown() || !waitForColour(probeX, probeY, active, timeoutSeconds)) {
        // The button is released after a failed press so it is not held down through later steps.
        x_.buttonUp();
        // Each step prefixes why_, e.g. "pressing: pixel 20,84 is (...), not (...)".
        why_ = "pressing: " + why_;
        return false;
    }
    return true;
}

bool EditorScreen::click(const Rect& b, double timeoutSeconds) {
    if (b.w <= 0) {
        why_ = "no such button";
        return false;
    }
    // Inside the top edge: the fill colour, never the label.
    const int px = b.x + 2;
    const int py = b.y + 1;
    // The colours must go hovered, active, hovered again after the release, then idle after
    // resting; a wait that times out at any step fails the click.
    if (!press(b.centreX(), b.centreY(), px, py, shade::kButtonHovered, shade::kButtonActive, timeoutSeconds))
        return false;
    // The button acts in the frame that sees the release, and that frame draws it hovered again.
    if (!x_.buttonUp() || !waitForColour(px, py, shade::kButtonHovered, timeoutSeconds)) {
        why_ = "releasing: " + why_;
        return false;
    }
    return settle(px, py, shade::kButton, timeoutSeconds);
}

bool EditorScreen::settle(int probeX, int probeY, const Colour& idle, double timeoutSeconds) {
    // The rest point lies off every window, so the widget at the probe returns to its idle colour.
    if (!pointTo(layout_.restX, layout_.restY) || !waitForColour(probeX, probeY, idle, timeoutSeconds)) {
        why_ = "resting: " + why_;
        return false;
    }
    return true;
}

bool EditorScreen::clickSlider(const Rect& slider, int x, int y, double timeoutSeconds) {
    const int px = slider.x + 1;
    const int py = slider.y + 1;
    // The press at (x, y) sets the value; the probe is the frame's corner and uses the blue frame
    // colours.
    if (!press(x, y, px, py, shade::kFrameHovered, shade::kFrameActive, timeoutSeconds)) return false;
    if (!x_.buttonUp() || !waitForColour(px, py, shade::kFrameHovered, timeoutSeconds)) {
        why_ = "releasing: " + why_;
        return false;
    }
    return settle(px, py, shade::kFrame, timeoutSeconds);
}

bool EditorScreen::drag(const Rect& slider, const Colour& hovered, const Colour& active, int dx, int dy,
                        const std::function<bool(const e2e::Image&)>& reached, double timeoutSeconds) {
    // The frame's corner, outside the grab's track.
    const int px = slider.x + 1;
    const int py = slider.y + 1;
    if (!press(slider.centreX(), slider.centreY(), px, py, hovered, active, timeoutSeconds)) return false;
    // Small steps, as a hand moves.
    const int steps = 6;
    // Integer division and the remainder add up to the whole move: dx 100 gives six steps of 16
    // and a last of 4; dx -100 gives -16 six times and -4.
    for (int i = 0; i < steps; ++i) x_.moveMouseRelative(dx / steps, dy / steps);
    x_.moveMouseRelative(dx % steps, dy % steps);
    // The picture is waited for while the button is still held; the button is released whether or
    // not `reached` held.
    bool ok = waitForPicture(reached, timeoutSeconds);
    if (!ok && program_.running()) why_ = "the drag never reached its end";
    x_.buttonUp();
    // Any colour but active counts as released, as the pointer may still hover the slider.
    bool released = waitForPicture([&](const e2e::Image& image) { return !near(image.at(px, py), active); },
                                   timeoutSeconds);
    if (!released && program_.running()) why_ = "the slider stayed active after the release";
    return ok && released;
}

bool EditorScreen::doubleClick(int x, int y) {
    // Button 1 twice, 60 ms apart, through xdotool; no frame is waited for.
    return pointTo(x, y) && x_.run({"xdotool", "click", "--repeat", "2", "--delay", "60", "1"}) == 0;
}

bool EditorScreen::resizeOnly(int width, int height, double timeoutSeconds) {
    const std::string id = hexId(window_);
    // The window is also moved to 0, 0.
    if (x_.run({"xdotool", "windowsize", id, std::to_string(width), std::to_string(height)}) != 0 ||
        x_.run({"xdotool", "windowmove", id, "0", "0"}) != 0) {
        why_ = "xdotool could not resize the window";
        return false;
    }
    int w = 0, h = 0;
    bool placed = e2e::waitUntil(
        [&] { return x_.windowGeometry(window_, &originX_, &originY_, &w, &h) && w == width && h == height; },
        timeoutSeconds, 0.1);
    if (!placed) why_ = "the window kept its size";
    return placed;
}

bool EditorScreen::resize(int width, int height, double timeoutSeconds) {
    if (!resizeOnly(width, height, timeoutSeconds)) return false;
    // The interface reaches the new right edge once a frame has run at the new size.
    bool filled = waitForPicture(
        [&](const e2e::Image& image) {
            // The clear colour two pixels in from the bottom-right corner shows that a frame ran
            // at the new size.
            return image.width == width && image.height == height && near(image.at(width - 2, height - 2), shade::kClear);
        },
        timeoutSeconds);
    if (!filled && program_.running()) why_ = "the interface never filled the resized window";
    return filled;
}

float EditorScreen::valueOf(const e2e::Image& image, const Rect& slider) {
    int first = 0, last = 0;
    // Scans the column 4 pixels inside the frame's left edge, top to bottom.
    const int x = slider.x + kGrabPadding + 2;
    if (!span(slider.y, slider.bottom(), [&](int y) { return image.at(x, y); }, &first, &last)) return -1.0f;
    // The value runs from 1 at the top to 0 at the bottom: for a 160-high slider usable is 146 and
    // top is y + 7; a grab on rows y + 2..y + 11 has centre y + 7, value 1; on rows y + 148..y +
    // 157 centre y + 153, value 0.
    const double centre = (first + last + 1) / 2.0;
    const double top = slider.y + kGrabPadding + kGrabSize / 2.0;
    const double usable = slider.h - 2 * kGrabPadding - kGrabSize;
    return (float)(1.0 - (centre - top) / usable);
}

float EditorScreen::fractionOf(const e2e::Image& image, const Rect& slider) {
    int first = 0, last = 0;
    // Scans the top row of the grab's track, left to right; the left end maps to 0 and the right
    // to 1.
    const int y = slider.y + kGrabPadding;
    if (!span(slider.x, slider.right(), [&](int x) { return image.at(x, y); }, &first, &last)) return -1.0f;
    const double centre = (first + last + 1) / 2.0;
    const double left = slider.x + kGrabPadding + kGrabSize / 2.0;
    const double usable = slider.w - 2 * kGrabPadding - kGrabSize;
    return (float)((centre - left) / usable);
}

bool EditorRun::start(const std::string& autosave, std::string* why, double timeoutSeconds) {
    if (!x.ok() || !s.ok()) {
        *why = x.error() + s.error();
        return false;
    }
    // The layout must be on disk before the program starts; the autosave is written only when
    // given.
    s.write("imgui.ini", iniText(layout));
    if (!autosave.empty()) s.write("script.autosave.txt", autosave);
    // The Program is made first, as EditorScreen keeps a reference to it and to x.
    p.reset(new e2e::Program(x, s, {"-editor"}));
    e.reset(new EditorScreen(x, *p, layout));
    if (!e->start(timeoutSeconds)) {
        *why = e->why();
        return false;
    }
    return true;
}

bool EditorRun::startPaused(const std::string& autosave, std::string* why) {
    if (!start(autosave, why)) return false;
    // Focus comes first, then Space; the default timeout of 120 is used, and no frame is waited
    // for after the key.
    if (!x.focus(e->window()) || !x.key("space")) {
        *why = "cannot press Space in the editor";
        return false;
    }
    return true;
}

}  // namespace editor_e2e
