// A counter of changes to the loaded GPU resources: shaders, programs and
// textures. Anything that caches what those resources drew (the editor's
// reused frame) compares the generation it drew with against the current one.
// Main thread, like all GL work.
#pragma once
#include <cstdint>

// The current generation; it only grows.
uint64_t gpuResourceGeneration();
// Called after any shader, program or texture has been replaced.
void bumpGpuResourceGeneration();
