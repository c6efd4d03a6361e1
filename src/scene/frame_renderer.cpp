#include "scene/frame_renderer.h"

void renderFrame(float) {}
