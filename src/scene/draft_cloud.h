// The draft cloud: shares of the particle cloud from one nested family, for
// the editor's preview while the music plays or the user drags.
//
// The cloud is cut into runs of kDraftRun neighbouring points and the runs
// into groups of kDraftSteps; each group gives one run to each of the
// kDraftSteps blocks of the family. A draft of `steps` draws the first
// `steps` blocks, so every point of a smaller share is in every larger one
// and the shape does not shimmer when the share changes. Within a group the
// blocks take their runs in bit-reversed order (the first blocks spread
// evenly over the group) shifted by a per-group offset, so that the runs
// fall at every position along the grid's 160-point rows. Runs, not single
// points, because the software rasteriser bins neighbouring points far
// faster than scattered ones; each block is drawn in the cloud's order for
// the same reason. main.vlsl reads only its attributes and uniforms (not
// gl_VertexID), so a point of the draft is drawn exactly as in the full cloud.
// The index list (the whole cloud, 16 MB) and its vertex array are made on
// first use, on the main thread with the context current after
// buildParticleCloud, and live for the run. The index arithmetic is pure.
#pragma once
#include <GL/gl.h>

#include "scene/cloud_generator.h"

enum : int {
    kDraftRun = 8,     // neighbouring points drawn together
    kDraftSteps = 64,  // shares from 1/64 to the whole cloud, in 64ths
    kDraftGroupPoints = kDraftRun * kDraftSteps,
    kDraftBlockPoints = kCloudPointCount / kDraftSteps,
};
static_assert(kCloudPointCount % kDraftGroupPoints == 0, "the cloud is cut into whole groups");

// The number of points in a draft of `steps` (1 .. kDraftSteps) 64ths.
int draftPointCount(int steps);
// The cloud index of the family's point n (0 .. kCloudPointCount - 1): a
// draft of `steps` draws points 0 .. draftPointCount(steps) - 1.
int draftPointIndex(int n);
// The vertex array with the cloud's attributes and the family's index list bound.
GLuint draftVertexArray();
