#include "editor/timeline_window.h"

#include <imgui.h>

#include <cstdint>
#include <cstdio>

#include "playback/music.h"
#include "playback/playback_clock.h"
#include "editor/script_commands.h"
#include "timeline/timeline.h"

static void drawPlaybackRow() {
    float musicLength = (float)playbackClock.musicLength;
    float time = (float)playbackClock.currentTime;
    // Width -1 pushes the label past the right edge; it still names the widget.
    ImGui::PushItemWidth(-1);
    if (ImGui::SliderFloat("Playback Time", &time, 0.0f, musicLength, "Playback Time: %.2f s")) jumpToTime(time);
    ImGui::PopItemWidth();

    // Tested one after the other: in the frame Pause is clicked, Play shows too.
    if (playbackClock.playing != 0.0f && ImGui::Button("Pause <SPACE>")) togglePlayback();
    if (playbackClock.playing == 0.0f && ImGui::Button("Play  <SPACE>")) togglePlayback();
    ImGui::SameLine();
    if (ImGui::Button("Restart")) jumpToTime(0.0);
    ImGui::SameLine();
    if (ImGui::Button("To Keyframe <B>")) jumpToTime(currentKeyframeTime());
}

static void drawKeyframeRows() {
    int count = (int)timeLine.keyframes.size();
    char format[64];
    snprintf(format, sizeof format, "Keyframe ID: %%d (%d)", count - 1);
    // Shown without a label; Dear ImGui still needs an identifier.
    int32_t selected = currentKeyframe;
    if (ImGui::SliderInt("##keyframe index", &selected, 0, count - 1, format)) selectKeyframe(selected);

    float musicLength = (float)playbackClock.musicLength;
    float keyTime = currentKeyframeTime();
    ImGui::PushItemWidth(-1);
    if (ImGui::SliderFloat("KeyFrame time", &keyTime, 0.0f, musicLength, "Keyframe Time %.2f s")) setKeyframeTime(keyTime);
    ImGui::PopItemWidth();

    if (ImGui::Button("Previous (N)")) selectPreviousKeyframe();
    ImGui::SameLine();
    if (ImGui::Button("Next (M)")) selectNextKeyframe();
    ImGui::SameLine();
    if (ImGui::Button("Add Keyframe")) timeLine.addKeyframe(currentKeyframe);
    ImGui::SameLine();
    if (ImGui::Button("Delete Keyframe")) deleteKeyframe();
    ImGui::SameLine();
    if (ImGui::Button("Save")) saveScriptCommand();
    ImGui::SameLine();
    if (ImGui::Button("Load")) loadScriptCommand();
}

void drawTimelineWindow() {
    ImGui::Begin("Timeline Window");
    drawPlaybackRow();
    drawKeyframeRows();
    ImGui::End();
}
