#include "editor/track_credits.h"

#include <algorithm>

namespace {

const ImU32 kCodeCredit = IM_COL32(200, 140, 255, 255);
const ImU32 kMusicCredit = IM_COL32(120, 220, 170, 255);

bool showsAt(double start, double seconds) { return seconds > start && seconds < start + kCreditSeconds; }

void band(ImDrawList* draw, const TrackArea& ruler, const TrackView& view, double start, float bottom, ImU32 colour) {
    const double from = std::max(xAtTime(view, start), -1.0);
    const double to = std::min(xAtTime(view, start + kCreditSeconds), ruler.width() + 1.0);
    if (!(from < to)) return;
    draw->AddRectFilled(ImVec2(ruler.min.x + (float)from, bottom - kCreditBandHeight),
                        ImVec2(ruler.min.x + (float)to, bottom), colour);
}

}  // namespace

void paintCreditSpans(ImDrawList* draw, const TrackArea& ruler, const TrackView& view, const Overlays& overlays) {
    band(draw, ruler, view, overlays.codeCredit, ruler.max.y - kCreditBandHeight, kCodeCredit);
    band(draw, ruler, view, overlays.musicCredit, ruler.max.y, kMusicCredit);
}

std::string creditsShownAt(const Overlays& overlays, double seconds) {
    const bool code = showsAt(overlays.codeCredit, seconds), music = showsAt(overlays.musicCredit, seconds);
    if (code && music) return "code.png and music.png";
    return code ? "code.png" : music ? "music.png" : "";
}
