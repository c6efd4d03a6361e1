/*
 * Draws one numeric field per value in the legend. While a field is not being edited it mirrors
 * the selection's common value, gathered once per frame for all 18 values. While it holds the
 * keyboard, its typed text is kept. When it is left after an edit, the text is parsed and handed
 * to setSelectionValue. Per-field state lives in a static array indexed by value.
 */
#include "editor/value_fields.h"

#include <imgui.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/track_state.h"
#include "editor/value_commands.h"
#include "timeline/timeline.h"
#include "timeline/value_names.h"
#include "timeline/value_shaping.h"

namespace {

// What each field shows while it has no keyboard, and what is typed while it has.
struct ValueField {
    char text[32] = "";
    bool editing = false;
};

ValueField valueFields[18];

// The selection's 18 values, gathered once a frame for the 18 fields.
const ValueRange& selectionRange(int value) {
    // The cache is keyed by the interface's frame count: the first field drawn in a frame gathers
    // all 18 ranges, and the later fields read them.
    static ValueRange ranges[18];
    static int gatheredIn = -1;
    if (gatheredIn != ImGui::GetFrameCount()) {
        selectedValueRanges(timeLine.keyframes, track.selection.flags, ranges);
        gatheredIn = ImGui::GetFrameCount();
    }
    return ranges[value];
}

void showSelectedValue(const ValueRange& range, char* out, size_t size) {
    // Differing values leave the text empty, so the field's hint shows instead.
    if (range.same()) {
        std::snprintf(out, size, "%.5f", (double)range.lowest);
    } else {
        out[0] = '\0';
    }
}

void enterTypedValue(int value, const char* text) {
    char* end = nullptr;
    const double typed = std::strtod(text, &end);
    while (end && *end == ' ') ++end;
    // Nothing was parsed: empty text does nothing quietly, while any other text is reported.
    if (end == text) {
        if (*text != '\0') sayInTrack(std::string(valueName(value)) + ": \"" + text + "\" is not a number");
        return;
    }
    if (end && *end != '\0') {
        sayInTrack(std::string(valueName(value)) + ": \"" + text + "\" is not a number");
        return;
    }
    setSelectionValue(value, typed);
}

void valueFieldTooltip(int value, const ValueRange& range) {
    if (range.count == 0) {
        ImGui::SetTooltip("%s: no keyframe selected", valueName(value));
    } else if (range.same()) {
        ImGui::SetTooltip("%s of %d selected: %.5f\ntype a value for %s (Return)", valueName(value), range.count,
                          (double)range.lowest, range.count == 1 ? "it" : "all of them");
    } else {
        ImGui::SetTooltip("%s of %d selected: from %.5f to %.5f\ntype a value for all of them (Return)",
                          valueName(value), range.count, (double)range.lowest, (double)range.highest);
    }
}

}  // namespace

float valueFieldWidth() { return ImGui::CalcTextSize("0.00000").x + ImGui::GetStyle().FramePadding.x * 2 + 4; }

void drawValueField(int value) {
    if (value < 0 || value >= 18) return;
    ValueField& field = valueFields[value];
    const ValueRange range = selectionRange(value);
    // While editing, the buffer is left alone, so the typed text survives across frames.
    if (!field.editing) showSelectedValue(range, field.text, sizeof field.text);
    ImGui::PushID(value);
    ImGui::SetNextItemWidth(valueFieldWidth());
    // The field that has the keyboard stands out, as the keys then go to it alone.
    const bool wasEditing = field.editing;
    if (wasEditing) ImGui::PushStyleColor(ImGuiCol_FrameBg, ImGui::GetStyleColorVec4(ImGuiCol_FrameBgActive));
    ImGui::InputTextWithHint("##value", range.count > 1 ? "differ" : "", field.text, sizeof field.text,
                             ImGuiInputTextFlags_AutoSelectAll | ImGuiInputTextFlags_CharsScientific);
    if (wasEditing) ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) valueFieldTooltip(value, range);
    field.editing = ImGui::IsItemActive();
    // True on Return, or on leaving the field after typing; leaving it unchanged sends nothing.
    if (ImGui::IsItemDeactivatedAfterEdit()) enterTypedValue(value, field.text);
    ImGui::PopID();
}
