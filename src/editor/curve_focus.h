// One curve of the Track Window looked at large: that curve alone at the
// track's full height over a value axis (0, 0.25, 0.5, 0.75, 1), with its
// handles, the other curves shown faint behind it.
//
// A right click on a legend entry focuses its curve; the same again, or
// Escape while the Track Window has the keyboard's focus, shows all curves
// again. That Escape never quits the editor (app/program_keys.h asks
// trackWantsEscape).
// Main thread.
#pragma once
#include <imgui.h>

#include "editor/track_paint.h"
#include "editor/track_view.h"
#include "editor/value_axis.h"

// The focused curve, or -1 while all curves show.
int focusedCurve();
// Focuses `curve`, or shows all curves again when it is the one focused.
void toggleCurveFocus(int curve);
void leaveCurveFocus();
// Whether curve `index` has handles and answers the pointer: the focused
// curve alone, else every curve the legend shows (`visible`).
bool curveHandled(int index, const bool visible[18]);
// The scale of values on the body: over all of it, or the focused curve's axis.
ValueAxis curveAxis(const TrackArea& body);
// The part of the body that scale spans, for drawing the curves on it.
TrackArea curveArea(const TrackArea& body);

// Into the body's picture: the curves `visible`; in focus the others faint,
// the axis, the focused curve over them and its name.
void paintShownCurves(ImDrawList* draw, const TrackArea& body, const TrackView& view, const bool visible[18]);
// After a legend entry's check box: a right click focuses its curve (or
// goes back) and gives the Track Window the keyboard; hovered, says so.
void curveLegendEntryActions(int curve);

// Once a frame inside the Track Window: whether it has the keyboard's focus.
void noteTrackWindowFocus();
// Whether Escape now belongs to the Track Window: a handle's menu is open,
// or a curve is focused while the window has the keyboard's focus and no
// text field has the keyboard. The program's key table then leaves the view
// (leaveTrackView) instead of quitting.
bool trackWantsEscape();
// Closes the handle's menu, or else shows all curves again.
void leaveTrackView();
