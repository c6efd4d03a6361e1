#include "gpu/resource_generation.h"

static uint64_t generation = 0;

uint64_t gpuResourceGeneration() { return generation; }
void bumpGpuResourceGeneration() { ++generation; }
