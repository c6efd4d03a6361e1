// Frame renderer (being written): one frame of the demonstration at time t.
#pragma once

void renderFrame(float t);
