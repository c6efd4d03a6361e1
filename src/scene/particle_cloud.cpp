/*
 * Builds the cloud's vertex array and its two buffers once, then fills them layer by layer from
 * the generator. The static arrays hold one layer at a time: each of the kCloudSide layers is
 * generated into them and copied at its own offset before the next one overwrites them.
 */
#include "scene/particle_cloud.h"

#include <cstddef>

#include "gpu/gl_entry_points.h"

// All names stay zero until buildParticleCloud has run.
ParticleCloud particleCloud = {0, 0, 0};

// One layer's worth of points: 716,800 bytes, reused for all 160 layers, so
// the host touches well under a megabyte while the driver's buffers receive
// the 114,688,000 bytes once.
static float layerPositions[kCloudLayerPoints * kCloudPositionFloats];
static float layerColours[kCloudLayerPoints * kCloudColourFloats];

void buildParticleCloud() {
    const GLsizeiptr layerPositionBytes = (GLsizeiptr)sizeof(layerPositions);
    const GLsizeiptr layerColourBytes = (GLsizeiptr)sizeof(layerColours);

    ep::glGenVertexArrays(1, &particleCloud.vertexArray);
    ep::glBindVertexArray(particleCloud.vertexArray);
    GLuint buffers[2] = {0, 0};
    ep::glGenBuffers(2, buffers);
    particleCloud.positionBuffer = buffers[0];
    particleCloud.colourBuffer = buffers[1];

    // Storage first, without data: the layers below fill it in place.
    ep::glEnableVertexAttribArray(0);
    ep::glBindBuffer(GL_ARRAY_BUFFER, particleCloud.positionBuffer);
    // Reserves storage for kCloudSide layers. The attribute pointer set next reads from offset 0
    // of the buffer bound here.
    ep::glBufferData(GL_ARRAY_BUFFER, layerPositionBytes * kCloudSide, NULL, GL_STATIC_DRAW);
    ep::glVertexAttribPointer(0, kCloudPositionFloats, GL_FLOAT, GL_FALSE, 0, NULL);

    ep::glEnableVertexAttribArray(1);
    ep::glBindBuffer(GL_ARRAY_BUFFER, particleCloud.colourBuffer);
    ep::glBufferData(GL_ARRAY_BUFFER, layerColourBytes * kCloudSide, NULL, GL_STATIC_DRAW);
    ep::glVertexAttribPointer(1, kCloudColourFloats, GL_FLOAT, GL_FALSE, 0, NULL);

    // One generator state runs through the layers in order, so each layer continues the sequence
    // where the previous one left it.
    uint32_t state = kCloudSeed;
    for (int a = 0; a < kCloudSide; ++a) {
        generateCloudLayer(a, &state, layerPositions, layerColours);
        // Both buffers share the GL_ARRAY_BUFFER target, so each write first rebinds its own
        // buffer.
        ep::glBindBuffer(GL_ARRAY_BUFFER, particleCloud.positionBuffer);
        ep::glBufferSubData(GL_ARRAY_BUFFER, layerPositionBytes * a, layerPositionBytes, layerPositions);
        ep::glBindBuffer(GL_ARRAY_BUFFER, particleCloud.colourBuffer);
        ep::glBufferSubData(GL_ARRAY_BUFFER, layerColourBytes * a, layerColourBytes, layerColours);
    }

    // Unbinding the vertex array keeps later attribute calls from changing what it records.
    ep::glBindVertexArray(0);
    ep::glBindBuffer(GL_ARRAY_BUFFER, 0);
}
