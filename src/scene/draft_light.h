// The draft's light, made up for the points it leaves out.
//
// A full frame is the background seen through every point (each point of
// alpha a lets 1 - a of what lies behind through) plus the points' own
// light. A draft of 1/k of the points, evenly spread, holds about 1/k of
// that light and lets about the k-th root of the full cloud's transmission
// through. So the draft's points are drawn into a light buffer of their own
// (RGBA 16-bit float, cleared to 0), with the frame's own blending
// (ONE, ONE_MINUS_SRC_ALPHA): its colour gathers the light L, its alpha the
// coverage C = 1 - transmission. The frame then takes
//     background x (1 - C)^k + k x L
// in place of the points; the overlays (the vignette, the credits) follow
// with the piece's own program, as on a full frame.
// On average over the points left out this is the full frame; measured on
// the demo at three times of the piece, the draft's mean luminance stays
// within a tenth of the full frame's (editor-bench: draft_brightness_ratio).
//
// Only the editor's draft frames come here; full frames, the player and the
// capture never do. Main thread, context current; the buffer, its texture
// and the small program that composes them are made on first use and live
// for the run. The picture goes straight into the texture the preview shows,
// through a framebuffer of its own, so that it need not be copied there. A
// driver without framebuffer objects or the program leaves the draft
// uncompensated (drawn straight into the frame), and says so once.
#pragma once
#include <GL/gl.h>

// The side in pixels of the square each point of a draft of `share` (0..1)
// covers: where a draft is thin, a point alone in its pixel times the gain
// would be clipped to white, so its light is spread over a few pixels
// instead: the largest side s of 1, 2 and 4 with s x s x share at most 1/4 (1
// above a sixteenth, 2 from a sixteenth to 1/32, 4 at 1/64). The light
// buffer's pixels are squares of that side (see beginDraftLight).
int draftPointSize(float share);

// Sends the following draws into the light buffer, cleared: the frame's area
// (width x height at the lower left) at 1/`square` of its resolution (a
// power of two, as draftPointSize gives), so
// that each point, one pixel there, lights a square x square block of the
// frame. Drawn as single pixels, points cost the software renderer far less
// than as wide squares. False when there is no buffer: the caller then draws
// into the frame as it is.
bool beginDraftLight(int width, int height, int square);
// What a draft's picture is composed with, and where it goes.
struct DraftComposition {
    float gain;               // k: the whole cloud over the draft's share
    const float* background;  // the 3 colours the frame was cleared to
    GLuint target;            // the texture the area's picture goes into (the area's size)
};
// Replaces the area's pixels with the composed picture in `target`, whose
// framebuffer is left bound with the area's viewport so that the overlays
// follow into it; true then. False when the target cannot be drawn into: the
// picture is in the window's frame (back to it, the area's viewport) and
// the caller copies it.
bool composeDraftLight(const DraftComposition& composition);
// Back to the window's frame after a draft composed into its target, once
// the picture is all there: the draw is timed whole, as with the copy.
void endDraftTarget();
