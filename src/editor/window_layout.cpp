#include "editor/window_layout.h"

#include <algorithm>
#include <cmath>

namespace {

// A preview narrower than this goes under the timeline instead of beside it.
const float kMinPreviewWidth = 240.0f;
// A first-run preview beside the column shows at least this much image height.
const float kMinPreviewImageHeight = 100.0f;

float clampTo(float value, float low, float high) { return std::max(low, std::min(value, high)); }

// Every window's title bar inside, keeping its size where it fits.
PlaceRect insideArea(PlaceRect r, float width, float height, float titleHeight) {
    r.w = std::min(r.w, width);
    r.h = std::max(std::min(r.h, height - r.y), titleHeight);
    r.x = clampTo(r.x, 0.0f, std::max(0.0f, width - r.w));
    r.y = clampTo(r.y, 0.0f, std::max(0.0f, height - titleHeight));
    return r;
}

float previewChromeWidth(const LayoutMetrics& m) { return m.previewWidth - kPreviewImageWidth; }
float previewChromeHeight(const LayoutMetrics& m) { return m.previewHeight - kPreviewImageHeight; }

// The preview window's height for a width, or its width for a height, with the image's aspect.
float previewHeightFor(float width, const LayoutMetrics& m) {
    return previewChromeHeight(m) +
           std::floor((width - previewChromeWidth(m)) * kPreviewImageHeight / kPreviewImageWidth);
}
float previewWidthFor(float height, const LayoutMetrics& m) {
    return previewChromeWidth(m) +
           std::floor((height - previewChromeHeight(m)) * kPreviewImageWidth / kPreviewImageHeight);
}

bool overlap(const PlaceRect& a, const PlaceRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool sameRects(const PlaceRect a[kInterfaceWindowCount], const PlaceRect b[kInterfaceWindowCount]) {
    for (int i = 0; i < kInterfaceWindowCount; ++i) {
        if (std::fabs(a[i].x - b[i].x) > 1.0f || std::fabs(a[i].y - b[i].y) > 1.0f ||
            std::fabs(a[i].w - b[i].w) > 1.0f || std::fabs(a[i].h - b[i].h) > 1.0f)
            return false;
    }
    return true;
}

// The least size each window needs to show all it holds (the preview scales).
PlaceRect leastSize(int window, const LayoutMetrics& m) {
    switch (window) {
    case kTimelineWindow: return {0, 0, m.timelineWidth, m.timelineHeight};
    case kKeyframeValuesWindow:
    case kCurrentValuesWindow: return {0, 0, m.valuesWidth, m.valuesHeight};
    case kTrackWindow: return {0, 0, kMinPreviewWidth, m.trackMinHeight};
    default: return {0, 0, kMinPreviewWidth, previewHeightFor(kMinPreviewWidth, m)};
    }
}

// The largest rectangle inside the client area at least `gap` from every
// window not flagged in `skip`, among those at least `least` in size when
// any is; its edges are the area's and the windows' (one gap off). False
// when no rectangle holds even a title bar.
bool largestRoom(const PlaceRect rects[kInterfaceWindowCount], const bool skip[kInterfaceWindowCount], float width,
                 float height, const PlaceRect& least, const LayoutMetrics& m, PlaceRect* room) {
    float lefts[kInterfaceWindowCount + 1] = {0.0f}, rights[kInterfaceWindowCount + 1] = {width};
    float tops[kInterfaceWindowCount + 1] = {0.0f}, bottoms[kInterfaceWindowCount + 1] = {height};
    int n = 1;
    for (int i = 0; i < kInterfaceWindowCount; ++i) {
        if (skip[i]) continue;
        lefts[n] = rects[i].x + rects[i].w + m.gap;
        rights[n] = rects[i].x - m.gap;
        tops[n] = rects[i].y + rects[i].h + m.gap;
        bottoms[n] = rects[i].y - m.gap;
        ++n;
    }
    bool found = false, foundHoldsLeast = false;
    for (int l = 0; l < n; ++l)
        for (int r = 0; r < n; ++r)
            for (int t = 0; t < n; ++t)
                for (int b = 0; b < n; ++b) {
                    const PlaceRect c = {lefts[l], tops[t], rights[r] - lefts[l], bottoms[b] - tops[t]};
                    if (c.x < 0.0f || c.y < 0.0f || c.x + c.w > width || c.y + c.h > height) continue;
                    if (c.w < kTitleGrip || c.h < m.titleHeight) continue;
                    bool clear = true;
                    for (int i = 0; i < kInterfaceWindowCount && clear; ++i) {
                        if (skip[i]) continue;
                        const PlaceRect& o = rects[i];
                        clear = !overlap(c, {o.x - m.gap, o.y - m.gap, o.w + 2.0f * m.gap, o.h + 2.0f * m.gap});
                    }
                    if (!clear) continue;
                    const bool holdsLeast = c.w >= least.w && c.h >= least.h;
                    const bool better = !found || (holdsLeast && !foundHoldsLeast) ||
                                        (holdsLeast == foundHoldsLeast && c.w * c.h > room->w * room->h);
                    if (better) {
                        *room = c;
                        found = true;
                        foundHoldsLeast = holdsLeast;
                    }
                }
    return found;
}

}  // namespace

bool placeInRoomLeft(PlaceRect rects[kInterfaceWindowCount], const bool fresh[kInterfaceWindowCount], float width,
                     float height, const LayoutMetrics& m) {
    PlaceRect out[kInterfaceWindowCount];
    bool unplaced[kInterfaceWindowCount];
    for (int i = 0; i < kInterfaceWindowCount; ++i) {
        out[i] = rects[i];
        unplaced[i] = fresh[i];
    }
    PlaceRect kept[kInterfaceWindowCount];
    int keptCount = 0;
    for (int i = 0; i < kInterfaceWindowCount; ++i)
        if (!fresh[i]) kept[keptCount++] = rects[i];
    // The windows kept must lie apart and inside themselves.
    for (int i = 0; i < keptCount; ++i) {
        const PlaceRect& r = kept[i];
        if (r.x < 0.0f || r.y < 0.0f || r.x + r.w > width || r.y + r.h > height) return false;
        for (int j = i + 1; j < keptCount; ++j)
            if (overlap(r, kept[j])) return false;
    }
    for (int i = 0; i < kInterfaceWindowCount; ++i) {
        if (!fresh[i]) continue;
        PlaceRect room;
        if (!largestRoom(out, unplaced, width, height, leastSize(i, m), m, &room)) return false;
        out[i] = room;
        unplaced[i] = false;
    }
    for (int i = 0; i < kInterfaceWindowCount; ++i) rects[i] = out[i];
    return true;
}

void firstRunLayout(float width, float height, const LayoutMetrics& m, PlaceRect out[kInterfaceWindowCount]) {
    const float pairWidth = 2.0f * m.valuesWidth + m.gap;
    // The column beside the preview takes what the full preview leaves, at least the timeline's width.
    float column = std::max({m.timelineWidth, pairWidth, width - m.previewWidth - m.gap});
    column = std::min(column, width);
    const float columnX = width - column;
    const float valuesY = m.timelineHeight + m.gap;
    const float columnBottom = valuesY + m.valuesHeight;

    out[kTimelineWindow] = {columnX, 0.0f, column, m.timelineHeight};
    out[kKeyframeValuesWindow] = {columnX, valuesY, m.valuesWidth, m.valuesHeight};
    out[kCurrentValuesWindow] = {columnX + m.valuesWidth + m.gap, valuesY, m.valuesWidth, m.valuesHeight};

    const float besideWidth = columnX - m.gap;
    const float previewWidth = std::min(m.previewWidth, besideWidth);
    const float previewHeight = previewHeightFor(previewWidth, m);
    // Where the column leaves too little height for a track across, the
    // track goes under the preview alone, and the preview gives up height for it.
    const float lowPreviewHeight = std::min(previewHeight, height - m.trackMinHeight - m.gap);
    const float trackAcrossY = std::max(previewHeight, columnBottom) + m.gap;
    if (besideWidth >= kMinPreviewWidth && height - trackAcrossY >= m.trackMinHeight) {
        out[kPreviewWindow] = {0.0f, 0.0f, previewWidth, previewHeight};
        out[kTrackWindow] = {0.0f, trackAcrossY, width, height - trackAcrossY};
    } else if (besideWidth >= kMinPreviewWidth &&
               lowPreviewHeight - previewChromeHeight(m) >= kMinPreviewImageHeight) {
        const float trackY = lowPreviewHeight + m.gap;
        out[kPreviewWindow] = {0.0f, 0.0f, previewWidthFor(lowPreviewHeight, m), lowPreviewHeight};
        out[kTrackWindow] = {0.0f, trackY, besideWidth, height - trackY};
    } else {
        // Too small to keep them apart: the track across the bottom, at
        // least its minimum, never reaching up to the timeline.
        float trackHeight = std::max(m.trackMinHeight, height - std::max(m.previewHeight, columnBottom) - m.gap);
        trackHeight = std::min(trackHeight, height - valuesY);
        const float trackY = height - trackHeight;
        out[kTrackWindow] = {0.0f, trackY, width, trackHeight};
        if (besideWidth >= kMinPreviewWidth) {
            out[kPreviewWindow] = {0.0f, 0.0f, previewWidth, std::min(previewHeight, trackY - m.gap)};
        } else {
            // No room beside the column: under the timeline, behind the value windows.
            out[kPreviewWindow] = {0.0f, valuesY, std::min(m.previewWidth, width),
                                   std::min(m.previewHeight, trackY - m.gap - valuesY)};
        }
    }
    for (int i = 0; i < kInterfaceWindowCount; ++i) out[i] = insideArea(out[i], width, height, m.titleHeight);
}

void relayout(const PlaceRect from[kInterfaceWindowCount], float fromWidth, float fromHeight, float width,
              float height, const LayoutMetrics& m, PlaceRect out[kInterfaceWindowCount]) {
    PlaceRect firstRun[kInterfaceWindowCount];
    if (fromWidth > 0.0f && fromHeight > 0.0f) {
        firstRunLayout(fromWidth, fromHeight, m, firstRun);
        if (!sameRects(from, firstRun) && windowsApart(from) && windowsInside(from, width, height)) {
            // A user's own arrangement that still fits stays as it is.
            for (int i = 0; i < kInterfaceWindowCount; ++i) out[i] = from[i];
            return;
        }
        if (!sameRects(from, firstRun)) {
            const float sx = width / fromWidth;
            const float sy = height / fromHeight;
            PlaceRect scaled[kInterfaceWindowCount];
            for (int i = 0; i < kInterfaceWindowCount; ++i) {
                const PlaceRect least = leastSize(i, m);
                scaled[i] = {std::floor(from[i].x * sx), std::floor(from[i].y * sy),
                             std::max(std::floor(from[i].w * sx), least.w), std::max(std::floor(from[i].h * sy), least.h)};
            }
            if (windowsApart(scaled) && windowsInside(scaled, width, height)) {
                for (int i = 0; i < kInterfaceWindowCount; ++i) out[i] = scaled[i];
                return;
            }
        }
    }
    firstRunLayout(width, height, m, out);
}

bool windowsApart(const PlaceRect rects[kInterfaceWindowCount]) {
    for (int i = 0; i < kInterfaceWindowCount; ++i)
        for (int j = i + 1; j < kInterfaceWindowCount; ++j)
            if (overlap(rects[i], rects[j])) return false;
    return true;
}

bool windowsInside(const PlaceRect rects[kInterfaceWindowCount], float width, float height) {
    for (int i = 0; i < kInterfaceWindowCount; ++i) {
        const PlaceRect& r = rects[i];
        if (r.x < 0.0f || r.y < 0.0f || r.x + r.w > width || r.y + r.h > height) return false;
    }
    return true;
}

PlacePoint previewImageSize(float width, float height) {
    if (width >= kPreviewImageWidth && height >= kPreviewImageHeight) return {kPreviewImageWidth, kPreviewImageHeight};
    const float scale = std::max(0.0f, std::min(width / kPreviewImageWidth, height / kPreviewImageHeight));
    // The side that sets the scale keeps its whole pixels despite the rounding of the division.
    const float w = std::min(width, std::floor(kPreviewImageWidth * scale + 0.01f));
    const float h = std::min(height, std::floor(kPreviewImageHeight * scale + 0.01f));
    return {std::max(1.0f, w), std::max(1.0f, h)};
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

PlaceRect noticePlace(const PlaceRect& preview, float width, float height, bool right, const LayoutMetrics& m) {
    const float margin = 2.0f * m.gap;
    const float w = std::max(1.0f, std::min(width, preview.w - 2.0f * margin));
    const float h = std::max(1.0f, std::min(height, preview.h - m.titleHeight - 2.0f * margin));
    const float x = right ? preview.x + preview.w - margin - w : preview.x + margin;
    return {x, preview.y + preview.h - margin - h, w, h};
}
