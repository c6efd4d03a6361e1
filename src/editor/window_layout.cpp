#include "editor/window_layout.h"

#include <algorithm>

namespace {

// A preview narrower than this goes under the timeline instead of beside it.
const float kMinPreviewWidth = 240.0f;

float clampTo(float value, float low, float high) { return std::max(low, std::min(value, high)); }

// Every window's title bar inside, keeping its size where it fits.
PlaceRect insideArea(PlaceRect r, float width, float height, float titleHeight) {
    r.w = std::min(r.w, width);
    r.h = std::max(std::min(r.h, height - r.y), titleHeight);
    r.x = clampTo(r.x, 0.0f, std::max(0.0f, width - r.w));
    r.y = clampTo(r.y, 0.0f, std::max(0.0f, height - titleHeight));
    return r;
}

}  // namespace

void firstRunLayout(float width, float height, const LayoutMetrics& m, PlaceRect out[kInterfaceWindowCount]) {
    const float pairWidth = 2.0f * m.valuesWidth + m.gap;
    // The column beside the preview takes what the full preview leaves, at least the timeline's width.
    float column = std::max({m.timelineWidth, pairWidth, width - m.previewWidth - m.gap});
    column = std::min(column, width);
    const float columnX = width - column;
    const float valuesY = m.timelineHeight + m.gap;
    const float columnBottom = valuesY + m.valuesHeight;

    // The track gets what the taller of the preview and the column leave, at
    // least its minimum, and never reaches up to the timeline.
    float trackHeight = std::max(m.trackMinHeight, height - std::max(m.previewHeight, columnBottom) - m.gap);
    trackHeight = std::min(trackHeight, height - valuesY);
    const float trackY = height - trackHeight;

    out[kTimelineWindow] = {columnX, 0.0f, column, m.timelineHeight};
    out[kKeyframeValuesWindow] = {columnX, valuesY, m.valuesWidth, m.valuesHeight};
    out[kCurrentValuesWindow] = {columnX + m.valuesWidth + m.gap, valuesY, m.valuesWidth, m.valuesHeight};
    out[kTrackWindow] = {0.0f, trackY, width, trackHeight};

    const float besideWidth = columnX - m.gap;
    if (besideWidth >= kMinPreviewWidth) {
        out[kPreviewWindow] = {0.0f, 0.0f, std::min(m.previewWidth, besideWidth),
                               std::min(m.previewHeight, trackY - m.gap)};
    } else {
        // No room beside the column: under the timeline, behind the value windows.
        out[kPreviewWindow] = {0.0f, valuesY, std::min(m.previewWidth, width),
                               std::min(m.previewHeight, trackY - m.gap - valuesY)};
    }
    for (int i = 0; i < kInterfaceWindowCount; ++i) out[i] = insideArea(out[i], width, height, m.titleHeight);
}

bool titleBarFits(float width, float height, float titleHeight) {
    return width >= kTitleGrip && height >= titleHeight;
}

PlacePoint keepTitleBarInside(PlacePoint p, float windowWidth, float width, float height, float titleHeight) {
    const float grip = std::min(kTitleGrip, windowWidth);
    p.x = clampTo(p.x, grip - windowWidth, width - grip);
    p.y = clampTo(p.y, 0.0f, height - titleHeight);
    return p;
}
