#include "scene/particle_cloud.h"

void buildParticleCloud() {}
