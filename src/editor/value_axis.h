// The Track Window's scale of values: where a value lies in pixels on the
// track's body and back, and how far a drag of a handle moves a value.
//
// Values 0 to 1 run from the axis's bottom up to its top. Over the whole
// body (bodyAxis) 1 lies on the body's top edge and 0 on its bottom edge,
// as the curves are drawn; a focused curve (focusAxis) keeps kFocusInset
// pixels free at each end, so that its ends, their handles and the axis's
// labels show whole. A drag moves a value by the pointer's way over the
// axis's pixels per unit, a tenth as fast while Shift is held; Shift pressed
// or let go during a drag keeps what was moved so far.
// Pure; any thread.
#pragma once

struct ValueAxis {
    double top = 0;     // y of value 1, pixels (downwards)
    double bottom = 1;  // y of value 0
};

constexpr double kFocusInset = 10.0;
constexpr double kFineSpeed = 0.1;

ValueAxis bodyAxis(double top, double bottom);
ValueAxis focusAxis(double top, double bottom);
double yOfValue(const ValueAxis& axis, double value);
// Not clamped: beyond the ends lie values beyond 0 and 1.
double valueOfY(const ValueAxis& axis, double y);
// At least one pixel per unit, for a body squeezed to nothing.
double pixelsPerUnit(const ValueAxis& axis);

// The pointer's side of a drag, from its press.
struct ValueDrag {
    double anchorY = 0;       // where the speed last changed (the press at first)
    double anchorAmount = 0;  // the amount moved by then
    bool fine = false;
};
ValueDrag startValueDrag(double y, bool fine);
// The amount the drag has moved the value by with the pointer at `y` and
// Shift `fine`: upwards is more.
double valueDragAmount(ValueDrag* drag, const ValueAxis& axis, double y, bool fine);
