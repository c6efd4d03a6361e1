#include "editor/track_top_row.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "playback/playback_clock.h"
#include "editor/track_edit.h"
#include "editor/track_loop.h"
#include "editor/track_state.h"
#include "platform/interface_backend.h"
#include "timeline/keyframe_history.h"
#include "timeline/saved_time.h"
#include "timeline/tempo_file.h"
#include "timeline/timeline.h"

namespace {

const float kNumberWidth = 64.0f;
const float kTimeWidth = 96.0f;

// A text field shows the data while it has no keyboard, and what is typed while it has.
struct Field {
    char text[48] = "";
    bool editing = false;
};

Field bpmField, offsetField, beatsField, timeField;

float checkboxWidth(const char* label) {
    const ImGuiStyle& style = ImGui::GetStyle();
    return ImGui::GetFrameHeight() + style.ItemInnerSpacing.x + ImGui::CalcTextSize(label).x;
}

// A number as a field shows it: six significant digits.
void shownNumber(double value, char* out, size_t size) {
    snprintf(out, size, "%.6g", value);
}

std::string shownNumber(double value) {
    char text[32];
    shownNumber(value, text, sizeof text);
    return text;
}

// A typed number, or false (and a message) when the text is none.
bool typedNumber(const char* text, const char* what, double* value) {
    char* end = nullptr;
    *value = std::strtod(text, &end);
    while (end && *end == ' ') ++end;
    if (end != text && end && *end == '\0') return true;
    sayInTrack(std::string(what) + ": \"" + text + "\" is not a number");
    return false;
}

// The tempo a change starts from: the one set, or the piece's usual 4/4 from 0.
Tempo tempoToChange() {
    if (hasTempo(track.tempo)) return track.tempo;
    Tempo fresh;
    fresh.offset = 0;
    fresh.beatsPerBar = 4;
    return fresh;
}

// "bpm 500", "beats a bar 17", "offset -3": the setting a check refused, as asked.
std::string refusedSetting(const TempoCheck& check) {
    switch (check.refused) {
    case TempoSetting::Bpm:
        return "bpm " + shownNumber(check.tempo.bpm);
    case TempoSetting::BeatsPerBar:
        return "beats a bar " + std::to_string(check.tempo.beatsPerBar);
    case TempoSetting::Offset:
        return "offset " + shownNumber(check.tempo.offset);
    case TempoSetting::None:
        break;
    }
    return "";
}

void setBpm(double bpm) {
    Tempo tempo = tempoToChange();
    if (tempo.bpm == bpm) return;
    tempo.bpm = bpm;
    takeTrackTempo(tempo, true);
}

// A change of an existing tempo; false (and a message) without one.
bool tempoToChangeExists() {
    if (hasTempo(track.tempo)) return true;
    sayInTrack("set the bpm first");
    return false;
}

void setOffset(double offset) {
    if (!tempoToChangeExists() || offset == track.tempo.offset) return;
    Tempo tempo = track.tempo;
    tempo.offset = offset;
    takeTrackTempo(tempo, false);
}

void setBeatsPerBar(double beats) {
    if (!tempoToChangeExists()) return;
    if (const char* problem = beatsPerBarProblem(beats)) {
        sayInTrack("beats a bar " + shownNumber(beats) + " " + problem);
        return;
    }
    if ((int)beats == track.tempo.beatsPerBar) return;
    Tempo tempo = track.tempo;
    tempo.beatsPerBar = (int)beats;
    takeTrackTempo(tempo, true);
}

// One field; `shown` fills it while it is not being typed into; `apply`
// takes the typed text when the field lets go of the keyboard.
template <typename Apply>
void drawField(Field* field, const char* id, const char* hint, float width, const char* tooltip,
               void (*shown)(char*, size_t), Apply apply) {
    if (!field->editing) shown(field->text, sizeof field->text);
    ImGui::SetNextItemWidth(width);
    // The field that has the keyboard stands out, as the keys then go to it alone.
    if (field->editing) ImGui::PushStyleColor(ImGuiCol_FrameBg, ImGui::GetStyleColorVec4(ImGuiCol_FrameBgActive));
    const bool wasEditing = field->editing;
    ImGui::InputTextWithHint(id, hint, field->text, sizeof field->text, ImGuiInputTextFlags_AutoSelectAll);
    if (wasEditing) ImGui::PopStyleColor();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", tooltip);
    field->editing = ImGui::IsItemActive();
    if (ImGui::IsItemDeactivatedAfterEdit()) apply(field->text);
}

void bpmShown(char* out, size_t size) {
    if (hasTempo(track.tempo)) {
        shownNumber(track.tempo.bpm, out, size);
    } else {
        out[0] = '\0';
    }
}

void offsetShown(char* out, size_t size) {
    if (hasTempo(track.tempo)) {
        shownNumber(track.tempo.offset, out, size);
    } else {
        out[0] = '\0';
    }
}

void beatsShown(char* out, size_t size) {
    if (hasTempo(track.tempo)) {
        snprintf(out, size, "%d", track.tempo.beatsPerBar);
    } else {
        out[0] = '\0';
    }
}

void keyframeTimeShown(char* out, size_t size) {
    const float time = currentKeyframeTime();
    if (currentKeyframe < 0 || currentKeyframe >= (int)timeLine.keyframes.size()) {
        out[0] = '\0';
    } else if (hasTempo(track.tempo)) {
        formatBarBeat(track.tempo, time, true, out, size);
    } else {
        snprintf(out, size, "%.2f", (double)time);
    }
}

// While a time is typed with a tempo set, what it will be read as, just
// below the field: "89.3" is bar 89, beat 3, not 89.3 s. Drawn over the
// window, so the row below stays where it is.
void drawTypedTimeHint() {
    if (!hasTempo(track.tempo)) return;
    char hint[96];
    typedTimeHint(timeField.text, track.tempo, hint, sizeof hint);
    if (!hint[0]) return;
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 at(ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y + 2);
    const ImVec2 size = ImGui::CalcTextSize(hint);
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    draw->AddRectFilled(at, ImVec2(at.x + size.x + 2 * style.FramePadding.x, at.y + size.y + 2 * style.FramePadding.y),
                        ImGui::GetColorU32(ImGuiCol_PopupBg), style.FrameRounding);
    draw->AddText(ImVec2(at.x + style.FramePadding.x, at.y + style.FramePadding.y), ImGui::GetColorU32(ImGuiCol_Text),
                  hint);
}

// One tap at `seconds` on the clock of the taps.
void tap(double seconds) {
    const double bpm = tapTempo(&track.taps, seconds);
    if (bpm <= 0) {
        sayInTrack("tap on: " + std::to_string(track.taps.count) + " of " + std::to_string(kFewestTaps));
        return;
    }
    if (bpmProblem(bpm)) {
        sayInTrack("taps at " + std::to_string((int)std::lround(bpm)) + " bpm lie outside 20 to 400");
        return;
    }
    // Taps come a hair apart: a tenth of a beat a minute is as close as they tell.
    setBpm(std::round(bpm * 10) / 10);
}

// Every press on "Tap" is a tap at the time the system took it, however
// many a slow frame holds (as it does while the music plays).
void drawTapButton() {
    ImGui::Button("Tap");
    if (!ImGui::IsItemHovered()) return;
    ImGui::SetTooltip("click on the beat: the tempo of the last 4 to 8 clicks");
    double presses[16];
    const int count = interfaceBackendLeftPresses(presses, 16);
    if (count > 0) {
        for (int i = 0; i < count; ++i) tap(presses[i]);
    } else if (ImGui::IsItemClicked()) {
        tap(keyframeClockSeconds());  // a press no system event carried (a test's made-up input)
    }
}

}  // namespace

bool takeTrackTempo(const Tempo& asked, bool moveOffset) {
    const TempoCheck check = checkTempo(asked, playbackClock.musicLength, moveOffset);
    if (check.refused != TempoSetting::None) {
        sayInTrack(refusedSetting(check) + " " + check.problem);
        return false;
    }
    std::string why;
    if (writeTempoFile(kTempoFile, check.tempo, &why) != 0) {
        sayInTrack(std::string("could not save \"") + kTempoFile + "\": " + why + "; the tempo stays as it was", true);
        return false;
    }
    track.tempo = check.tempo;
    if (check.barsMoved != 0) {
        const double bars = std::fabs(check.barsMoved);
        char text[200];
        snprintf(text, sizeof text, "bar 1 moved %.0f bar%s %s, to %s s, within a bar of the music; the grid stays",
                 bars, bars == 1 ? "" : "s", check.barsMoved > 0 ? "later" : "earlier",
                 shownNumber(check.tempo.offset).c_str());
        sayInTrack(text);
    }
    return true;
}

float buttonWidth(const char* label) {
    return ImGui::CalcTextSize(label, nullptr, true).x + ImGui::GetStyle().FramePadding.x * 2;
}

bool fitsInTopRow(float width) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    return ImGui::GetItemRectMax().x + style.ItemSpacing.x + width <= right;
}

void placeInTopRow(float width) {
    if (fitsInTopRow(width)) ImGui::SameLine();
}

void drawTrackToggles() {
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    placeInTopRow(checkboxWidth("Follow") + checkboxWidth("Snap") + checkboxWidth("Loop") + 2 * spacing);
    ImGui::Checkbox("Follow", &track.follow);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("while playing, keep the playhead in view");
    ImGui::SameLine();
    ImGui::Checkbox("Snap", &track.snap);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("drags, inserts, ruler clicks and pastes land on the grid (Shift: freely)");
    ImGui::SameLine();
    bool on = track.loop.on;
    if (ImGui::Checkbox("Loop", &on)) toggleLoop();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("L: play the loop over and over; [ and ]: its start and end at the playhead");
}

void drawTempoFields() {
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    placeInTopRow(ImGui::CalcTextSize("Tempo").x + 3 * kNumberWidth + buttonWidth("Tap") + 4 * spacing);
    ImGui::TextDisabled("Tempo");
    ImGui::SameLine();
    drawField(&bpmField, "##bpm", "bpm", kNumberWidth, "beats a minute, 20 to 400", bpmShown, [](const char* text) {
        double bpm;
        if (typedNumber(text, "bpm", &bpm)) setBpm(bpm);
    });
    ImGui::SameLine();
    drawField(&offsetField, "##offset", "offset", kNumberWidth, "the first downbeat (bar 1), seconds", offsetShown,
              [](const char* text) {
                  double offset;
                  if (typedNumber(text, "offset", &offset)) setOffset(offset);
              });
    ImGui::SameLine();
    drawField(&beatsField, "##beats", "beats", kNumberWidth, "beats a bar, 1 to 16", beatsShown, [](const char* text) {
        double beats;
        if (typedNumber(text, "beats a bar", &beats)) setBeatsPerBar(beats);
    });
    ImGui::SameLine();
    drawTapButton();
}

void drawKeyframeTimeField() {
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    placeInTopRow(ImGui::CalcTextSize("Time").x + kTimeWidth + spacing);
    ImGui::TextDisabled("Time");
    ImGui::SameLine();
    drawField(&timeField, "##keyframe time", "time", kTimeWidth,
              "the selected keyframe's time: seconds (89.5) or, with a tempo, bar.beat (45.1, 45.1.5)",
              keyframeTimeShown, [](const char* text) {
                  double seconds;
                  if (parseTypedTime(text, track.tempo, &seconds)) {
                      moveCurrentKeyframeTo(savedTime(seconds));
                  } else {
                      sayInTrack(std::string("\"") + text + "\" is no time: seconds (89.5) or bar.beat (45.1, 45.1.5)");
                  }
              });
    if (timeField.editing) drawTypedTimeHint();
}

void drawTrackStatusLine(float rightWidth) {
    const bool fresh = !track.message.empty() && keyframeClockSeconds() < track.messageUntil;
    const char* text = fresh ? track.message.c_str()
                             : "wheel: zoom   middle drag: scroll   double click: add   drag: select";
    // A line of its own, as tall as the controls' row, so the track below
    // stays where it is whatever the line says. The right end is kept for the
    // caller; a long message is cut before it (its whole text in the tooltip).
    const ImGuiStyle& style = ImGui::GetStyle();
    const float left = ImGui::GetCursorPosX();
    const float rightStart = std::max(left, ImGui::GetWindowContentRegionMax().x - rightWidth);
    ImGui::AlignTextToFramePadding();
    const ImVec2 lineMin = ImGui::GetCursorScreenPos();
    const float cut = lineMin.x + std::max(0.0f, rightStart - left - style.ItemSpacing.x);
    ImGui::PushClipRect(lineMin, ImVec2(cut, lineMin.y + ImGui::GetFrameHeight()), true);
    if (fresh) {
        ImGui::TextColored(ImVec4(1.0f, 0.8f, 0.4f, 1.0f), "%s", text);
    } else {
        ImGui::TextDisabled("%s", text);
    }
    ImGui::PopClipRect();
    if (fresh && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", text);
    ImGui::SameLine(rightStart);
}

void loadTrackTempo() {
    std::string why;
    if (readTempoFile(kTempoFile, playbackClock.musicLength, &track.tempo, &why) >= 0) return;
    track.tempo = Tempo();
    fprintf(stderr, "tempo: \"%s\" %s; no grid until a tempo is set\n", kTempoFile, why.c_str());
    fflush(stderr);
}
