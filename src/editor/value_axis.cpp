/*
 * Maps values to pixel rows and back on a linear axis with 0 at the bottom, and turns a handle
 * drag's pointer travel into a value change.
 */
#include "editor/value_axis.h"

#include <algorithm>

ValueAxis bodyAxis(double top, double bottom) { return ValueAxis{top, bottom}; }

ValueAxis focusAxis(double top, double bottom) {
    // A body shorter than the two insets keeps its middle as the axis.
    const double inset = std::min(kFocusInset, std::max(0.0, (bottom - top) / 2 - 0.5));
    return ValueAxis{top + inset, bottom - inset};
}

double pixelsPerUnit(const ValueAxis& axis) { return std::max(axis.bottom - axis.top, 1.0); }

double yOfValue(const ValueAxis& axis, double value) { return axis.bottom - value * pixelsPerUnit(axis); }

double valueOfY(const ValueAxis& axis, double y) { return (axis.bottom - y) / pixelsPerUnit(axis); }

ValueDrag startValueDrag(double y, bool fine) {
    ValueDrag drag;
    drag.anchorY = y;
    drag.fine = fine;
    return drag;
}

double valueDragAmount(ValueDrag* drag, const ValueAxis& axis, double y, bool fine) {
    const double speed = drag->fine ? kFineSpeed : 1.0;
    const double amount = drag->anchorAmount + (drag->anchorY - y) / pixelsPerUnit(axis) * speed;
    // Rebasing at a Shift change keeps the amount moved so far and applies the new speed only to
    // travel after it.
    if (fine != drag->fine) {
        drag->anchorY = y;
        drag->anchorAmount = amount;
        drag->fine = fine;
    }
    return amount;
}
