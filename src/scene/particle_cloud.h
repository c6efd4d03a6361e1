// Particle cloud: the 4,096,000 points every frame draws, in two static buffers.
//
// buildParticleCloud runs once at start-up, on the main thread, with the
// context current and the entry points loaded, as the last resource step. It
// generates the cloud (cloud_generator.h) and stores it in one vertex array
// object with two buffers: positions (attribute 0, 3 floats a point) and
// colours (attribute 1, 4 floats a point), both tightly packed. It never holds
// the whole cloud on the host: each z-layer is generated into a small
// reusable array and written straight into the GL buffers, so the only full
// copy is the driver's. Nothing is queried or reported: a buffer that cannot
// be stored goes unnoticed until the frame is drawn. The renderer reads the
// names below every frame; nothing changes the cloud afterwards.
#pragma once
#include <GL/gl.h>

#include "scene/cloud_generator.h"

struct ParticleCloud {
    GLuint vertexArray;     // records attribute 0 (positions) and 1 (colours)
    GLuint positionBuffer;  // the first of the two buffer names
    GLuint colourBuffer;    // the second
};

extern ParticleCloud particleCloud;

void buildParticleCloud();
