// Where the editor's five interface windows go when nothing says otherwise,
// and the rule that keeps every title bar reachable.
//
// firstRunLayout places them for a client area: the preview at the top left
// (at full size where it fits), the timeline and the two value windows in a
// column to its right, the Track Window along the bottom across the whole
// width. From kRoomyWidth x kRoomyHeight on, no window overlaps another and
// all lie inside; on a smaller area windows may overlap, but every title bar
// stays inside and no window reaches over the timeline window, whose
// controls must stay usable. keepTitleBarInside moves a window just enough
// that its title bar lies inside the client area. Pure functions of their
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

// The sizes the windows want, from the interface's font and style.
struct LayoutMetrics {
    float titleHeight;
    float timelineWidth, timelineHeight;  // the widest row of buttons, the five rows
    float valuesWidth, valuesHeight;      // nine sliders by two rows
    float previewWidth, previewHeight;    // the whole 1200 x 675 image
    float trackMinHeight;
    float gap;  // between windows
};

constexpr float kRoomyWidth = 1600.0f;
constexpr float kRoomyHeight = 900.0f;
// Title bar pixels kept inside across the width, enough to grab and drag.
constexpr float kTitleGrip = 40.0f;

void firstRunLayout(float width, float height, const LayoutMetrics& metrics, PlaceRect out[kInterfaceWindowCount]);

struct PlacePoint {
    float x, y;
};
// False when the client area is too small to hold a title bar at all.
bool titleBarFits(float width, float height, float titleHeight);
// The nearest position at which the title bar lies inside a client area of
// `width` x `height` (at least kTitleGrip of it across, all of its height).
PlacePoint keepTitleBarInside(PlacePoint position, float windowWidth, float width, float height, float titleHeight);
