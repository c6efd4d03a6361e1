/*
 * Turns frame_reuse's report into the readout text and reduces draft shares to fractions.
 */
#include "editor/frame_readout.h"

#include <cstdio>

#include "scene/draft_cloud.h"

void formatShare(int steps, char* out, size_t size) {
    // The step count is clamped to 1..kDraftSteps and only factors of two are cancelled: with 64
    // steps, 4 gives 4/64, 2/32, then 1/16, and 48 gives 3/4.
    int numerator = steps < 1 ? 1 : steps > kDraftSteps ? kDraftSteps : steps;
    int denominator = kDraftSteps;
    while (numerator % 2 == 0 && denominator % 2 == 0) {
        numerator /= 2;
        denominator /= 2;
    }
    std::snprintf(out, size, "%d/%d", numerator, denominator);
}

void formatFrameReadout(const FrameReport& report, char* out, size_t size) {
    const double ms = report.seconds * 1000.0;
    // A zero or negative time means no pass has ended yet, so the text is empty; the frame rate is
    // left out for a reused frame.
    if (report.seconds <= 0.0) {
        out[0] = '\0';
    } else if (report.draw == FrameDraw::Reuse) {
        std::snprintf(out, size, "reused  %.0f ms", ms);
    } else if (report.draw == FrameDraw::Full) {
        std::snprintf(out, size, "%.1f fps  %.0f ms  full", report.perSecond, ms);
    } else {
        char share[16];
        formatShare(report.steps, share, sizeof share);
        std::snprintf(out, size, "%.1f fps  %.0f ms  draft %s", report.perSecond, ms, share);
    }
}
