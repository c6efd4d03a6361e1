// The preview's image of the frame, drawn as cheaply as it can be shown
// unchanged.
//
// The frame is opaque (the player shows it on the window with nothing under
// it), so it is drawn without blending: the same pixels as a blend of an
// opaque image, without reading back what lies under it. At its own size on
// whole pixels every pixel's centre falls on a texel's centre, where linear
// filtering gives the texel itself, so it is sampled nearest there, which the
// software renderer does much faster; scaled down it keeps linear filtering.
// Both are set by draw callbacks around the image and undone after it.
// Main thread, inside the preview window of an interface frame.
#pragma once
#include <GL/gl.h>
#include <imgui.h>

// `texture` (textureWidth x textureHeight) at the cursor, `size` on screen.
void drawPreviewImage(GLuint texture, int textureWidth, int textureHeight, ImVec2 size);
