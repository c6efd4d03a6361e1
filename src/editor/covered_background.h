// Window backgrounds left out under the opaque pictures drawn over them.
//
// Each window paints its background, blended, before its contents; the
// preview's image and the Track Window's kept body are then drawn over most
// of it without blending. On a software renderer the background under them
// costs about as much as the picture itself and is never seen. A window
// marks such a picture with coverBackground; just before the interface is
// painted, leaveOutCoveredBackgrounds draws the first two triangles of each
// marked window's list (the background's rectangle) as up to four scissored
// pieces around the picture, and the rest of that command as before. The
// pixels are the same: whatever lies under the picture is replaced by it.
// A list whose first command is not plain triangles on whole pixels is left
// as it is.
// Main thread: coverBackground inside an interface frame, leaveOutCoveredBackgrounds
// after its Render.
#pragma once
#include <imgui.h>

// A window's `list` will cover min..max with a picture drawn without
// blending, later in it.
void coverBackground(ImDrawList* list, ImVec2 min, ImVec2 max);

// Applies this frame's marks to the lists about to be painted, then forgets them.
void leaveOutCoveredBackgrounds();

// The step for one list: its first command's first six indices drawn in
// pieces around min..max (shrunk to whole pixels) within that command's clip
// rectangle. False, the list untouched, where that cannot be done or there
// is nothing to leave out.
bool splitBackgroundAround(ImDrawList* list, ImVec2 min, ImVec2 max);
