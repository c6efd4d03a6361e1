// A copy of the last drawn player frame, for showing it again while paused.
//
// After a swap the back buffer's content is undefined, so a frame shown again
// cannot be left where it was drawn: keepFrame copies the lower-left width x
// height pixels of the back buffer into a texture of its own, and
// putBackKeptFrame draws that texture over the same pixels, texel for pixel
// (nearest sampling, no blending, fixed-function replace), so the result is
// bit for bit the frame that was kept. Main thread, context current; the
// texture is made on first use, sized anew when the size changes, and lives
// for the run. GL state it touches is saved and restored around its work.
#pragma once

// False (nothing kept) for an empty area, as in a minimised window.
bool keepFrame(int width, int height);
// Draws the kept frame back; nothing when none was kept.
void putBackKeptFrame();
