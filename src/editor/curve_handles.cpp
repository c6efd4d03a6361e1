/*
 * Lets the pointer set keyframe values on the Track Window's curves. Each frame drawCurveHandles
 * notes the body, finds the handle under the pointer on the bucket painted last, and puts an
 * invisible button there. pressHandle, dragHandle and releaseHandle follow that item's activation,
 * activity and deactivation, editing timeLine.keyframes and track.selection through the
 * HandlePress they share. paintCurveHandles picks the bucket from the draw list's vertex room.
 * paintOverCurves adds the dragged curve and the frame round the handle that drawCurveHandles
 * found earlier in the frame. closeHandleMenu only sets a flag, which the next drawHandleMenu acts
 * on.
 */
#include "editor/curve_handles.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "editor/curve_focus.h"
#include "editor/handle_layout.h"
#include "editor/track_edit.h"
#include "editor/track_state.h"
#include "editor/value_commands.h"
#include "timeline/pending_values.h"
#include "timeline/timeline.h"
#include "timeline/value_names.h"
#include "timeline/value_shaping.h"

namespace {

// A handle within this many pixels of the pointer (up or down) is the one pressed.
const double kHandleReach = 6.0;
// Vertices the window's list still needs after the handles where they share it
// (a dragged curve, the scroll bar, the playhead, the legend and its fields).
const int kVerticesAfterHandles = 6000;
// A draw list with 16-bit indices addresses at most this many vertices.
const int kVertexLimit = 65536;
const ImU32 kHandleBacking = IM_COL32(8, 9, 12, 255);
const char* const kHandleMenu = "##handle menu";
// The handle's item, once known (its identifier within the Track Window).
ImGuiID handleItemId = 0;

// A drag from the press on a handle to its release.
struct HandlePress {
    // Stays -1 while nothing is held; curveBeingDragged and dragHandle test it.
    int32_t keyframe = -1;
    int curve = -1;
    size_t listSize = 0;    // the drag ends where the list changes length under it (an undo)
    ValueSpan span;         // the keyframes it moves and their values at the press
    float startValue = 0;   // the pressed keyframe's
    ValueDrag pointer;
    bool moved = false;
    bool keepOnRelease = false;  // pressed on one of several selected: alone if it never moved
};

// Reset to its defaults at release, and also when the interface lets go without a release.
HandlePress handlePress;

struct HandleMenuState {
    HandleHit hit;
    // open holds what BeginPopup returned in the last drawHandleMenu; closeAsked, set by
    // closeHandleMenu, is acted on in the next one.
    bool open = false;
    bool closeAsked = false;
};

HandleMenuState handleMenu;

// The bucket the handles were last drawn with; the press reaches as far aside.
int drawnBucket = kHandleMerge;
// The body of the last frame.
TrackArea handleBody{ImVec2(0, 0), ImVec2(1, 1)};
// The handle under the pointer or held this frame, for its frame.
HandleHit pointedHandle;

std::vector<Keyframe>& handleKeys() { return timeLine.keyframes; }

void handledCurves(bool shown[18]) {
    for (int j = 0; j < 18; ++j) shown[j] = curveHandled(j, track.visible);
}

void pressHandle(const HandleHit& hit) {
    const ImGuiIO& io = ImGui::GetIO();
    followTrackSelection();
    applyPendingValues();
    const size_t n = handleKeys().size();
    HandlePress press;
    press.keyframe = hit.keyframe;
    press.curve = hit.curve;
    press.listSize = n;
    // Ctrl toggles the pressed keyframe. Pressing one already selected makes it the current one
    // and notes whether others are selected with it. Anything else is a plain click.
    if (io.KeyCtrl) {
        selectKeyframe(toggleKeyframe(&track.selection, n, hit.keyframe));
    } else if (isSelected(track.selection, hit.keyframe)) {
        press.keepOnRelease = selectedCount(track.selection) > 1;
        selectKeyframe(hit.keyframe);
        track.selection.current = hit.keyframe;
    } else {
        selectKeyframe(clickKeyframe(&track.selection, n, hit.keyframe));
    }
    // The whole selection moves when the pressed keyframe ends up in it; when Ctrl has just taken
    // it out, that keyframe alone moves.
    press.span = isSelected(track.selection, hit.keyframe)
                     ? captureValues(handleKeys(), track.selection.flags, hit.curve)
                     : captureValue(handleKeys(), hit.keyframe, hit.curve);
    press.startValue = handleKeys()[hit.keyframe].values[hit.curve];
    press.pointer = startValueDrag(io.MousePos.y, io.KeyShift);
    handlePress = press;
}

// Scaling needs two keyframes; one alone moves.
bool handleScales() { return ImGui::GetIO().KeyAlt && handlePress.span.keyframes.size() > 1; }

void dragHandle(const ValueAxis& axis) {
    const ImGuiIO& io = ImGui::GetIO();
    // A list that changed length since the press (an undo) freezes the drag until release.
    if (handlePress.keyframe < 0 || handleKeys().size() != handlePress.listSize) return;
    const double amount = valueDragAmount(&handlePress.pointer, axis, io.MousePos.y, io.KeyShift);
    if (amount != 0) handlePress.moved = true;
    // moved latches: until the first nonzero amount nothing changes, so a press without motion
    // leaves the values as they were and can still end as a plain click.
    if (!handlePress.moved) return;
    if (handleScales()) {
        scaleValues(&handleKeys(), handlePress.span,
                    scaleFactorFor(handlePress.startValue, handlePress.span.mean, amount));
    } else {
        moveValues(&handleKeys(), handlePress.span, amount);
    }
}

void releaseHandle() {
    const ImGuiIO& io = ImGui::GetIO();
    // A plain click on one of several selected keyframes, released with no modifier, leaves only
    // that one selected; the bound check guards against a list that has since shrunk.
    const bool plainClick = handlePress.keepOnRelease && !handlePress.moved && !io.KeyCtrl && !io.KeyShift && !io.KeyAlt;
    if (plainClick && handlePress.keyframe < (int32_t)handleKeys().size())
        selectKeyframe(clickKeyframe(&track.selection, handleKeys().size(), handlePress.keyframe));
    handlePress = HandlePress();
}

void handleTooltip(const HandleHit& hit, bool dragging) {
    if (hit.keyframe < 0 || hit.keyframe >= (int32_t)handleKeys().size()) return;
    ImGui::BeginTooltip();
    ImGui::Text("%s  %.5f", valueName(hit.curve), (double)handleKeys()[hit.keyframe].values[hit.curve]);
    const size_t together = handlePress.span.keyframes.size();
    // Alt is read each frame, so this line follows whether the drag now scales or moves.
    if (dragging && together > 1) {
        ImGui::TextDisabled("%zu keyframes %s", together, handleScales() ? "scaled about their mean" : "moved together");
    } else if (!dragging) {
        const bool several = isSelected(track.selection, hit.keyframe) && selectedCount(track.selection) > 1;
        ImGui::TextDisabled("drag: set it (Shift: finely)%s", several ? "; every selected one moves (Alt: scales)" : "");
        ImGui::TextDisabled("right click: flatten, ramp, focus");
    }
    ImGui::EndTooltip();
}

void drawHandleMenu() {
    handleMenu.open = ImGui::BeginPopup(kHandleMenu);
    if (!handleMenu.open) {
        // A close asked while no menu was open is dropped.
        handleMenu.closeAsked = false;
        return;
    }
    const HandleHit hit = handleMenu.hit;
    // A close asked by Escape, or a keyframe gone from the list, closes the menu in this frame,
    // before anything reads its values.
    if (handleMenu.closeAsked || hit.keyframe >= (int32_t)handleKeys().size()) {
        handleMenu.closeAsked = false;
        ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
        return;
    }
    const int selected = (int)selectedCount(track.selection);
    const char* name = valueName(hit.curve);
    char label[128];
    std::snprintf(label, sizeof label, "Flatten: %s of the %d selected to %.5f", name, selected,
                  (double)handleKeys()[hit.keyframe].values[hit.curve]);
    // Flatten needs two selected keyframes and Ramp needs three; below that, their items are shown
    // disabled.
    if (ImGui::MenuItem(label, nullptr, false, selected >= 2)) flattenSelection(hit.curve, hit.keyframe);
    std::snprintf(label, sizeof label, "Ramp: %s of the %d selected on a line from the first to the last", name,
                  selected);
    if (ImGui::MenuItem(label, nullptr, false, selected >= 3)) rampSelection(hit.curve);
    // The third item goes back to all curves when this curve is the focused one.
    if (focusedCurve() == hit.curve) {
        if (ImGui::MenuItem("All curves again")) leaveCurveFocus();
    } else {
        std::snprintf(label, sizeof label, "Focus: %s alone, large", name);
        if (ImGui::MenuItem(label)) toggleCurveFocus(hit.curve);
    }
    ImGui::EndPopup();
}

// Whole pixels, so a handle is as crisp as the markers.
float onPixel(float v) { return std::floor(v) + 0.5f; }

void paintHandleMark(ImDrawList* draw, const TrackArea& body, const HandleMark& mark) {
    const float x = onPixel(body.min.x + mark.x);
    const float top = onPixel(mark.top), bottom = onPixel(mark.bottom);
    const float half = kHandleHalf;
    // An outer rectangle in the backing or selected colour, with an inner one a pixel smaller in
    // the curve's colour, leaves a one-pixel border. A merged mark runs from top to bottom, so it
    // can be taller than a single handle.
    draw->AddRectFilled(ImVec2(x - half, top - half), ImVec2(x + half, bottom + half),
                        mark.selected ? kSelectedMarkerColour : kHandleBacking);
    draw->AddRectFilled(ImVec2(x - half + 1, top - half + 1), ImVec2(x + half - 1, bottom + half - 1),
                        curveColour(mark.curve));
}

// The handles of the curves `shown` on the bucket drawn last, at most `most`
// marks, and the selected keyframe's dots on them.
void paintHandleMarks(ImDrawList* draw, const TrackArea& body, const bool shown[18], int most) {
    // Kept between calls so that the vector's storage is reused.
    static std::vector<HandleMark> marks;
    layoutHandles(handleKeys(), track.selection.flags, track.view, body.width(), curveAxis(body), shown, drawnBucket,
                  &marks);
    if ((int)marks.size() > most) marks.clear();  // fewer than a column's worth of room: none rather than too many
    draw->PushClipRect(body.min, body.max, true);
    for (const HandleMark& mark : marks) paintHandleMark(draw, body, mark);
    // The dots go on the scale's area, the same as the curves.
    paintSelectedValues(draw, curveArea(body), track.view, shown);
    draw->PopClipRect();
}


}  // namespace

void drawCurveHandles(const TrackArea& body) {
    noteTrackWindowFocus();
    handleBody = body;
    // Cleared each frame and set again only where the handle's item is hovered or held.
    pointedHandle = HandleHit();
    const ImGuiIO& io = ImGui::GetIO();
    const ValueAxis axis = curveAxis(body);
    handleItemId = ImGui::GetID("##handle");
    const bool dragging = ImGui::GetActiveID() == handleItemId && handlePress.keyframe >= 0;
    HandleHit hover;
    // The search runs only while nothing is held, the window is hovered, no other item is active
    // and the pointer is over the body.
    if (!dragging && ImGui::IsWindowHovered() && !ImGui::IsAnyItemActive() &&
        ImGui::IsMouseHoveringRect(body.min, body.max)) {
        bool shown[18];
        handledCurves(shown);
        // Uses drawnBucket, the bucket painted in the last frame, so the handle found is the mark
        // on screen; x is measured from the body's left edge.
        hover = handleAt(handleKeys(), track.view, axis, shown, drawnBucket, io.MousePos.x - body.min.x, io.MousePos.y,
                         kHandleReach);
    }
    if (dragging || hover.found()) {
        // An item under the pointer, submitted before the body's, takes the press.
        const float reach = (float)kHandleReach;
        // A 12-by-12 square centred on the pointer, moved with it each frame so the held item
        // stays under the pointer for the whole drag.
        ImGui::SetCursorScreenPos(ImVec2(io.MousePos.x - reach, io.MousePos.y - reach));
        ImGui::InvisibleButton("##handle", ImVec2(2 * reach, 2 * reach));
        if (ImGui::IsItemActivated()) pressHandle(hover);
        if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) {
            handleMenu.hit = hover;
            ImGui::OpenPopup(kHandleMenu);
        }
        // The drag step comes before the release check, so the last frame's motion is applied
        // before handlePress is reset.
        if (ImGui::IsItemActive()) dragHandle(axis);
        const bool held = ImGui::IsItemActive();
        if (ImGui::IsItemDeactivated()) releaseHandle();
        if (held || ImGui::IsItemHovered()) {
            ImGui::SetMouseCursor(ImGuiMouseCursor_ResizeNS);
            HandleHit shownHit = hover;
            // While held there is no hover search, so the press supplies the keyframe and curve
            // shown.
            if (held) {
                shownHit.keyframe = handlePress.keyframe;
                shownHit.curve = handlePress.curve;
            }
            handleTooltip(shownHit, held);
            pointedHandle = shownHit;
        }
    } else if (handlePress.keyframe >= 0) {
        handlePress = HandlePress();  // the interface let go of it (the window lost the pointer)
    }
    // Drawn every frame, so the menu stays open after the pointer leaves the handle.
    drawHandleMenu();
}

void paintCurveHandles(ImDrawList* draw, const TrackArea& body) {
    bool shown[18];
    handledCurves(shown);
    const int curves = (int)std::count(shown, shown + 18, true);
    // For example, with 20,000 vertices already in the list: (65536 - 20000 - 6000) / 8 = 4942,
    // capped at 4000. With 62,000 the result is negative, so it becomes 0 and no marks are drawn.
    const int room = (kVertexLimit - draw->VtxBuffer.Size - kVerticesAfterHandles) / kHandleMarkVertices;
    const int most = std::min(std::max(room, 0), kMostHandleMarks);
    // The count includes the dragged curve, because paintOverCurves paints its marks on this same
    // bucket.
    drawnBucket = handleBucket(handleKeys(), track.view, body.width(), curves, most);
    const int lifted = curveBeingDragged();
    // Left out of the kept picture; paintOverCurves draws it each frame instead.
    if (lifted >= 0) shown[lifted] = false;
    paintHandleMarks(draw, body, shown, most);
}

void paintOverCurves(ImDrawList* draw, const TrackArea& body) {
    const int lifted = curveBeingDragged();
    // Drawn only while the dragged curve still has handles under the current focus and legend.
    if (lifted >= 0 && curveHandled(lifted, track.visible)) {
        bool alone[18] = {};
        alone[lifted] = true;
        draw->PushClipRect(body.min, body.max, true);
        paintCurves(draw, curveArea(body), track.view, alone);
        draw->PopClipRect();
        // Its marks are capped at kMostHandleMarks alone, not at the room left in the list.
        paintHandleMarks(draw, body, alone, kMostHandleMarks);
    }
    if (!pointedHandle.found()) return;
    const ImVec2 at = handleScreenPlace(pointedHandle.keyframe, pointedHandle.curve);
    // The frame stands two pixels outside the handle's half width.
    const float x = onPixel(at.x), y = onPixel(at.y), reach = kHandleHalf + 2;
    const ImU32 white = IM_COL32(255, 255, 255, 255);
    draw->PushClipRect(body.min, body.max, true);
    // Four one-pixel sides: crisp, without the anti-aliased outline's fringe.
    draw->AddRectFilled(ImVec2(x - reach, y - reach), ImVec2(x + reach, y - reach + 1), white);
    draw->AddRectFilled(ImVec2(x - reach, y + reach - 1), ImVec2(x + reach, y + reach), white);
    draw->AddRectFilled(ImVec2(x - reach, y - reach), ImVec2(x - reach + 1, y + reach), white);
    draw->AddRectFilled(ImVec2(x + reach - 1, y - reach), ImVec2(x + reach, y + reach), white);
    draw->PopClipRect();
}

bool handleUnderPointer() { return pointedHandle.found(); }

int curveBeingDragged() {
    // Returns -1 before the interface context exists.
    if (handlePress.keyframe < 0 || ImGui::GetCurrentContext() == nullptr) return -1;
    // A press left over after the item stopped being active counts as no drag.
    return ImGui::GetActiveID() == handleItemId ? handlePress.curve : -1;
}

bool handleMenuOpen() { return handleMenu.open; }

bool closeHandleMenu() {
    if (!handleMenu.open) return false;
    // Deferred: a popup is closed from inside it, which happens in drawHandleMenu.
    handleMenu.closeAsked = true;
    return true;
}

ImVec2 handleScreenPlace(int keyframe, int curve) {
    // Returns (-1, -1) for a keyframe or curve out of range.
    if (keyframe < 0 || keyframe >= (int)handleKeys().size() || curve < 0 || curve >= 18) return ImVec2(-1, -1);
    const Keyframe& k = handleKeys()[keyframe];
    // x comes from the time on the view, and y from the value on the scale of the last body.
    return ImVec2(handleBody.min.x + (float)xAtTime(track.view, k.time),
                  (float)yOfValue(curveAxis(handleBody), k.values[curve]));
}

