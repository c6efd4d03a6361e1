// The draft cloud: an evenly spread, fixed share of the particle cloud for
// the editor's preview while the user drags a value, a time or a marker.
//
// Runs of kDraftRun neighbouring points, one run in every kDraftRunSpacing
// points of the cloud's order, drawn through an index list over the cloud's
// own buffers: the same subset every frame, about 1 point in 19. Runs rather
// than single points because the software rasteriser bins neighbouring points
// far faster than scattered ones; the spacing (152) does not divide the
// grid's 160-point rows, so the runs fall at every position along a row and
// every row keeps some. main.vlsl reads only its attributes and uniforms (not
// gl_VertexID), so a point of the draft is drawn exactly as in the full cloud.
// Main thread, context current, after buildParticleCloud; the vertex array
// and its index buffer (0.9 MB) are made on first use and live for the run.
#pragma once
#include <GL/gl.h>

enum : int { kDraftRun = 8, kDraftRunSpacing = 8 * 19 };

// The number of indices (points) in the draft.
int draftPointCount();
// The cloud index of the draft's point n (0 .. draftPointCount() - 1).
int draftPointIndex(int n);
// The vertex array with the cloud's attributes and the draft's index list bound.
GLuint draftVertexArray();
