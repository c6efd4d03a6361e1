#include "editor/covered_background.h"

#include <cmath>

namespace {

// The preview and the Track Window's body; room for a few more.
const int kMaxCovers = 4;

struct Cover {
    ImDrawList* list;
    ImVec4 rect;  // min x, min y, max x, max y
};

Cover covers[kMaxCovers];
int coverCount = 0;
int coverFrame = -1;  // the interface frame the marks belong to

bool whole(float v) { return v == std::floor(v); }

bool onWholePixels(const ImVec4& r) { return whole(r.x) && whole(r.y) && whole(r.z) && whole(r.w); }

bool empty(const ImVec4& r) { return r.z <= r.x || r.w <= r.y; }

}  // namespace

void coverBackground(ImDrawList* list, ImVec2 min, ImVec2 max) {
    const int frame = ImGui::GetFrameCount();
    if (frame != coverFrame) coverCount = 0;
    coverFrame = frame;
    if (coverCount == kMaxCovers) return;
    covers[coverCount++] = {list, ImVec4(min.x, min.y, max.x, max.y)};
}

void leaveOutCoveredBackgrounds() {
    if (coverFrame == ImGui::GetFrameCount()) {
        for (int i = 0; i < coverCount; ++i) {
            const ImVec4& r = covers[i].rect;
            splitBackgroundAround(covers[i].list, ImVec2(r.x, r.y), ImVec2(r.z, r.w));
        }
    }
    coverCount = 0;
}

bool splitBackgroundAround(ImDrawList* list, ImVec2 min, ImVec2 max) {
    if (list->CmdBuffer.Size == 0) return false;
    const ImDrawCmd first = list->CmdBuffer[0];
    if (first.UserCallback != nullptr || first.IdxOffset != 0 || first.ElemCount < 6) return false;
    // The scissor takes whole pixels: pieces of a fractional clip would not add up to it.
    const ImVec4 clip = first.ClipRect;
    if (!onWholePixels(clip)) return false;
    // Only pixels wholly inside the picture are left out; the fringe keeps its background.
    const ImVec4 cover(std::fmax(std::ceil(min.x), clip.x), std::fmax(std::ceil(min.y), clip.y),
                       std::fmin(std::floor(max.x), clip.z), std::fmin(std::floor(max.y), clip.w));
    if (empty(cover)) return false;
    const ImVec4 pieces[4] = {
        {clip.x, clip.y, clip.z, cover.y},    // above
        {clip.x, cover.w, clip.z, clip.w},    // below
        {clip.x, cover.y, cover.x, cover.w},  // left
        {cover.z, cover.y, clip.z, cover.w},  // right
    };
    ImVector<ImDrawCmd> commands;
    commands.reserve(list->CmdBuffer.Size + 4);
    for (const ImVec4& piece : pieces) {
        if (empty(piece)) continue;
        ImDrawCmd part = first;
        part.ClipRect = piece;
        part.ElemCount = 6;
        commands.push_back(part);
    }
    if (first.ElemCount > 6) {
        ImDrawCmd rest = first;
        rest.IdxOffset += 6;
        rest.ElemCount -= 6;
        commands.push_back(rest);
    }
    for (int i = 1; i < list->CmdBuffer.Size; ++i) commands.push_back(list->CmdBuffer[i]);
    list->CmdBuffer.swap(commands);
    return true;
}
