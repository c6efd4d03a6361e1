// Particle cloud (being written): 4,096,000 points in two static vertex buffers.
#pragma once

void buildParticleCloud();
