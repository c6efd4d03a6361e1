// The handles on the Track Window's curves: one at every keyframe's value on
// every curve shown (the focused curve alone while one is), merged where
// they would crowd (handle_layout.h).
//
// A vertical drag of a handle sets that value of its keyframe, within 0..1
// as the value sliders do, a tenth as fast with Shift; the preview follows as
// for a slider (drafts while dragging) and the drag is one undo step (one
// interface item from press to release). Pressing a handle selects its
// keyframe as a click on its marker does (Ctrl adds it or takes it out;
// Shift is the fine drag, not a range); pressing one of several selected
// keyframes' handles keeps them selected and drags that value of all of them
// by the same amount, each kept within 0..1, or with Alt scales them about
// their mean (the pressed one following the pointer). Released without a
// move, that keyframe alone stays selected. Hovered, a handle names its value
// with five decimals, the script's precision. A right click opens its menu:
// Flatten (every selected keyframe to this handle's value), Ramp (the
// selection on a straight line in time from its first keyframe to its last)
// and Focus (this curve alone, large: curve_focus.h).
// Main thread, inside the Track Window.
#pragma once
#include <imgui.h>

#include "editor/track_paint.h"

// Before the body's own item, so that a handle under the pointer takes the
// press: the handle's item, its drag, tooltip and menu. Also notes whether
// the Track Window has the keyboard's focus (curve_focus.h).
void drawCurveHandles(const TrackArea& body);
// Into the body's picture, over the curves: the handles, and the selected
// keyframe's values as dots; the curve being dragged left out.
void paintCurveHandles(ImDrawList* draw, const TrackArea& body);
// Over the body's picture, each frame: the curve being dragged with its
// handles and dot, and a white frame round the handle under the pointer or
// held. Painting the kept picture again costs a software renderer tens of
// milliseconds, and a drag changes one curve only: drawn here, that curve
// leaves the picture once at the press and the picture stays as it is.
void paintOverCurves(ImDrawList* draw, const TrackArea& body);
// The curve whose handle is held, or -1.
int curveBeingDragged();
// True in a frame whose pointer is on a handle or holds one: the body's own
// hover (the curve's name) then stands back.
bool handleUnderPointer();
// Closes a handle's menu when one is open (Escape); false when none was.
bool handleMenuOpen();
bool closeHandleMenu();
// Where the handle of value `curve` of keyframe `keyframe` stands on the
// screen, on the body and the scale of the last frame (merged or not).
ImVec2 handleScreenPlace(int keyframe, int curve);

// The most marks the handles draw, and their vertices each at most: well
// within a draw list's 65,536 beside what else shares it.
constexpr int kMostHandleMarks = 4000;
constexpr int kHandleMarkVertices = 8;
