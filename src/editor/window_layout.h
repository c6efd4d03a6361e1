// Where the editor's five interface windows go when nothing says otherwise,
// where they go when the client area changes size, and the rule that keeps
// every title bar reachable.
//
// firstRunLayout places them for a client area: the preview at the top left
// (at full size where it fits, else scaled down with the image's aspect),
// the timeline and the two value windows in a column to its right, the Track
// Window along the bottom across the whole width, or under the preview alone
// where the column leaves it too little height. From kApartWidth x
// kApartHeight on, no window overlaps another and all lie inside; on a
// smaller area windows may overlap, but every title bar stays inside and no
// window reaches over the timeline window, whose controls must stay usable.
//
// relayout places them for a new client area: an arrangement that is the
// first-run layout of its area becomes the first-run layout of the new one;
// a user's own arrangement stays as it is where it still lies inside, apart,
// else is scaled in proportion where the scaled windows keep their least
// sizes, lie inside and stay apart, else the first-run layout of the new
// area is taken. Scaling always starts from the
// arrangement as the user made it, so going back to its area gives back its
// places exactly.
//
// placeInRoomLeft gives windows that have no place yet (a settings file from
// before they existed) the largest room the others leave, keeping the
// others' places: the room holds the window's least size where any does.
//
// keepTitleBarInside moves a window just enough that its title bar lies
// inside the client area. noticePlace puts a small notice window inside the
// preview's lower part, where it covers no control. Pure functions of their
// arguments; the interface calls them (window_placement.h).
#pragma once

enum InterfaceWindow {
    kTimelineWindow,
    kPreviewWindow,
    kKeyframeValuesWindow,
    kCurrentValuesWindow,
    kTrackWindow,
    kInterfaceWindowCount
};

struct PlaceRect {
    float x, y, w, h;
};

struct PlacePoint {
    float x, y;
};

// The sizes the windows want, from the interface's font and style.
struct LayoutMetrics {
    float titleHeight;
    float timelineWidth, timelineHeight;  // the widest row of buttons, the five rows
    float valuesWidth, valuesHeight;      // nine sliders by two rows
    float previewWidth, previewHeight;    // the whole 1200 x 675 image and the window around it
    float trackMinHeight;
    float gap;  // between windows
};

// The preview's image as the renderer draws it.
constexpr float kPreviewImageWidth = 1200.0f;
constexpr float kPreviewImageHeight = 675.0f;
// From this client area on, the first-run layout keeps every window apart.
constexpr float kApartWidth = 1280.0f;
constexpr float kApartHeight = 720.0f;
// Title bar pixels kept inside across the width, enough to grab and drag.
constexpr float kTitleGrip = 40.0f;

void firstRunLayout(float width, float height, const LayoutMetrics& metrics, PlaceRect out[kInterfaceWindowCount]);
void relayout(const PlaceRect from[kInterfaceWindowCount], float fromWidth, float fromHeight, float width,
              float height, const LayoutMetrics& metrics, PlaceRect out[kInterfaceWindowCount]);
// The windows flagged `fresh` each in the largest room the others leave
// inside the client area, a gap from them; the others keep their places.
// False (nothing changed) when the others overlap or reach outside, or no
// room holds even a title bar.
bool placeInRoomLeft(PlaceRect rects[kInterfaceWindowCount], const bool fresh[kInterfaceWindowCount], float width,
                     float height, const LayoutMetrics& metrics);
// True when no two of the windows overlap.
bool windowsApart(const PlaceRect rects[kInterfaceWindowCount]);
// True when every window lies wholly inside the client area.
bool windowsInside(const PlaceRect rects[kInterfaceWindowCount], float width, float height);
// The preview's image shown whole in a content region of `width` x `height`:
// its own size where that fits, else scaled down with its aspect kept, in
// whole pixels.
PlacePoint previewImageSize(float width, float height);

// False when the client area is too small to hold a title bar at all.
bool titleBarFits(float width, float height, float titleHeight);
// The nearest position at which the title bar lies inside a client area of
// `width` x `height` (at least kTitleGrip of it across, all of its height).
PlacePoint keepTitleBarInside(PlacePoint position, float windowWidth, float width, float height, float titleHeight);

// A notice window of at most `width` x `height` inside the preview window's
// lower part, at its left or right edge, clear of its title bar.
PlaceRect noticePlace(const PlaceRect& preview, float width, float height, bool right, const LayoutMetrics& metrics);
