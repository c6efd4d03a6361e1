// The editor's interface as an end-to-end test sees it.
//
// A test puts the five windows where it wants them by writing "imgui.ini"
// before the program starts (Layout, iniText). From there it finds widgets
// the way Dear ImGui's default style places them: a 19-pixel title bar, an
// 8-pixel window padding, 19-pixel frames and buttons, 4 pixels between rows.
// Buttons on a row are found in the picture itself, by their colour, so that
// no label width is assumed.
//
// EditorScreen drives the program's window like a user: it moves the pointer,
// presses and releases the button, and after each step waits (with a
// generous bound) for the frame that shows the interface took it: a button
// or slider turning to its hovered colour, then its active colour, then back.
// So when click() returns, the frame in which the button acted has been
// presented. Pointer moves end with a relative move: Dear ImGui's SDL2
// binding reads the pointer through SDL's global mouse state, which under X
// without a window manager only sees warps after the next real motion or
// button event.
//
// Values are read from a slider's grab position (about 1/146 resolution for
// the value sliders), colours with a small tolerance.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"
#include "window_pixels.h"

namespace editor_e2e {

// Bounds in seconds, all generous: start-up makes a 115 MB cloud, a frame
// takes from half a second to several on the software renderer, more on a
// busy machine.
const double kStartBound = 120;
const double kFrameBound = 90;
const double kExitBound = 90;

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    int right() const { return x + w; }
    int bottom() const { return y + h; }
    int centreX() const { return x + w / 2; }
    int centreY() const { return y + h / 2; }
};

struct Colour {
    int r, g, b;
};

// The dark style's colours as they land on the screen: translucent ones
// blended over the window background, which is itself blended over the
// editor's clear colour.
namespace shade {
extern const Colour kClear;
extern const Colour kWindowBackground;
extern const Colour kTitle, kTitleActive;
extern const Colour kButton, kButtonHovered, kButtonActive;
extern const Colour kFrame, kFrameHovered, kFrameActive;
extern const Colour kGrab, kGrabActive;
// The current-values window's own colours (from hue 0.3).
extern const Colour kGreenFrame, kGreenFrameHovered, kGreenFrameActive, kGreenGrab;
// The Track Window's: keyframe markers (idle, selected, and the half-clear
// shadow of a drag), the waveform, the playhead.
extern const Colour kMarker, kMarkerSelected, kMarkerShadow, kWaveform, kPlayhead;
}  // namespace shade

bool near(const e2e::Image::Pixel& pixel, const Colour& colour, int tolerance = 10);
std::string describe(const e2e::Image::Pixel& pixel);

// Where the five windows are, in the program window's client coordinates.
struct Layout {
    Rect timeline;
    Rect preview;
    Rect keyframeValues;
    Rect currentValues;
    Rect track;
    // A point on the bare background, where the pointer rests between clicks.
    int restX;
    int restY;
};
// Side by side inside 1480 x 760, the track below (the program's window takes
// the whole 1920 x 1080 screen); the preview is cut at its right.
Layout compactLayout();
// For a window of 1920 x 726 or more: everything whole, the preview at full
// size, the track in the corner the others leave.
Layout wideLayout();
// What the program chooses itself at 1920 x 1080 when there is no "imgui.ini".
Layout firstRunLayout();
std::string iniText(const Layout& layout);
// The five windows of a layout with their titles, in the order the editor draws them.
struct NamedWindow {
    const char* name;
    Rect rect;
};
std::vector<NamedWindow> windowsOf(const Layout& layout);
// A window's entry as "imgui.ini" holds it: "[Window][name]", Pos and Size lines.
std::string placementText(const NamedWindow& window);
// A title bar's colour, the window focused or not.
bool isTitle(const e2e::Image::Pixel& pixel);
// The "imgui.ini" entry that sets the preview's quality to Full: every frame
// drawn whole, also while the music plays (the default, Auto, drafts then).
extern const char* const kFullQualityIni;

// The rows of "Timeline Window".
enum TimelineRow { kPlaybackSlider = 0, kPlaybackButtons, kIndexSlider, kKeyframeTimeSlider, kKeyframeButtons };
Rect timelineRow(const Layout& layout, TimelineRow row);
// The frame of a width -1 slider on that row: to one pixel short of the content's right edge.
Rect fullWidthSlider(const Layout& layout, TimelineRow row);
// Value slider 0..17 of a values window: two rows of nine, 18 x 160, 8 apart.
Rect valueSlider(const Rect& window, int index);
// The image inside "Preview Window": 1200 x 675, or the whole frame scaled
// down with its aspect kept where the window is smaller.
Rect previewImage(const Rect& window);

// The rows of "Track Window" across its content width: the ruler, the
// keyframe markers' lane, and the top of the track's body (its height
// depends on the legend; at least this much of it is always there).
struct TrackParts {
    Rect ruler;
    Rect lane;
    Rect body;
};
TrackParts trackParts(const Layout& layout);
// The text fields on the Track Window's top row, left to right (bpm, offset,
// beats a bar, the keyframe's time), found by their idle frame colour.
std::vector<Rect> trackTopRowFields(const e2e::Image& image, const Layout& layout);
// The pixel column of a time at the widest zoom, where `length` seconds fill the track.
int trackX(const Layout& layout, double seconds, double length);
// The point inside a keyframe marker that shows its colour: beside its tip's
// column, where the playhead's line never is, near its wide top.
int markerProbeX(int markerX);
int markerProbeY(const Layout& layout);
// The playhead's 2-pixel line crosses row y within a pixel of column x.
bool playheadNear(const e2e::Image& image, int x, int y);

// The bytes of `r` in a picture, row by row (cut at the picture's edges).
std::vector<uint8_t> regionBytes(const e2e::Image& image, const Rect& r);
// The preview's "draft" mark ("draft 1/16"): its amber letters at the image's top-left corner.
bool draftMarkShown(const e2e::Image& image, const Rect& previewImage);

// A script file's text with one value for all 18 values of each keyframe.
struct Key {
    float time;
    float value;
};
std::string scriptOf(const std::vector<Key>& keys);
// The same with single values changed: {keyframe, value index, value}.
struct Change {
    int keyframe;
    int index;
    float value;
};
std::string scriptOf(const std::vector<Key>& keys, const std::vector<Change>& changes);

class EditorScreen {
public:
    EditorScreen(const e2e::XServer& x, e2e::Program& program, const Layout& layout);

    // Waits for the window and for the interface to be drawn at the layout;
    // gives the window the keyboard focus (SDL's binding reads the pointer
    // only for the focused window). False with why() set.
    bool start(double timeoutSeconds);
    const std::string& why() const { return why_; }
    unsigned long window() const { return window_; }
    const Layout& layout() const { return layout_; }

    // The program's window as shown now, in client coordinates.
    e2e::Image picture() const;
    // Waits until the pixel at (x, y) has the colour.
    bool waitForColour(int x, int y, const Colour& colour, double timeoutSeconds);
    // Waits until `condition` holds for a fresh picture.
    bool waitForPicture(const std::function<bool(const e2e::Image&)>& condition, double timeoutSeconds,
                        e2e::Image* last = nullptr);

    // Buttons on a timeline row, left to right, found by their colour.
    std::vector<Rect> buttons(TimelineRow row);
    // The button `index` on the row (an empty Rect when there are fewer).
    Rect button(TimelineRow row, int index);

    // Pointer over (x, y), seen by the interface once a frame has run.
    bool pointTo(int x, int y);
    // Hover, press, release a button, each step waited for; then the pointer
    // rests on the background until a frame draws the button unhovered. A
    // button acts after the widgets above it are drawn, so only that later
    // frame shows its effect everywhere.
    bool click(const Rect& button, double timeoutSeconds);
    // The same on a slider of the dark style at the point (x, y), which sets its value there.
    bool clickSlider(const Rect& slider, int x, int y, double timeoutSeconds);
    // Hover and press a slider, move the pointer by (dx, dy) in small relative
    // steps until `reached` holds for the picture, then release.
    bool drag(const Rect& slider, const Colour& hovered, const Colour& active, int dx, int dy,
              const std::function<bool(const e2e::Image&)>& reached, double timeoutSeconds);

    // Pointer to (x, y), waits for `hovered` at the probe, presses, waits for `active`.
    bool press(int x, int y, int probeX, int probeY, const Colour& hovered, const Colour& active,
               double timeoutSeconds);
    // Two clicks at (x, y) in quick succession.
    bool doubleClick(int x, int y);

    // Resizes and moves the program's window; waits until the interface fills it.
    bool resize(int width, int height, double timeoutSeconds);
    // The same without waiting for a frame (for sizes too small to show one).
    bool resizeOnly(int width, int height, double timeoutSeconds);

    // The value a vertical value slider shows, 0..1 from its grab; -1 when no grab is seen.
    static float valueOf(const e2e::Image& image, const Rect& slider);
    // The position of a horizontal slider's grab, 0..1; -1 when none is seen.
    static float fractionOf(const e2e::Image& image, const Rect& slider);

private:
    // Pointer to the resting point; waits for the probe to show `idle`.
    bool settle(int probeX, int probeY, const Colour& idle, double timeoutSeconds);
    bool toScreen(int x, int y, int* sx, int* sy) const;

    const e2e::XServer& x_;
    e2e::Program& program_;
    mutable WindowPixels pixels_;
    Layout layout_;
    unsigned long window_ = 0;
    int originX_ = 0;
    int originY_ = 0;
    std::string why_;
};

// A run of the editor with the compact layout and an optional autosave to
// start from, on an X server and in a scratch folder of its own.
struct EditorRun {
    e2e::XServer x;
    e2e::Scratch s;
    Layout layout = compactLayout();
    std::unique_ptr<e2e::Program> p;
    std::unique_ptr<EditorScreen> e;

    explicit EditorRun(double musicSeconds) : s(musicSeconds) {}

    // Starts the program and waits for its interface; the test asserts on the result.
    bool start(const std::string& autosave, std::string* why, double timeoutSeconds = 120);
    // The same, then pauses the music with Space. A test that needs no music
    // running then works in the interface frames of a paused editor, which
    // draws the cloud again only when the keyframes change.
    bool startPaused(const std::string& autosave, std::string* why);
};

}  // namespace editor_e2e
