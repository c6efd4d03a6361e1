// The draft cloud: an evenly spread, fixed share of the particle cloud for
// the editor's preview while the user drags a value, a time or a marker.
//
// It reads every kDraftStride-th point of the cloud's own buffers through a
// second vertex array with a strided layout, so it costs no memory and draws
// the same subset every frame. The stride is prime, so it never lines up with
// the grid's 160-point rows: every row and layer keeps points, spread along
// it, and consecutive points stay neighbours in the grid, which the software
// rasteriser bins quickly. main.vlsl reads only its attributes and uniforms
// (not gl_VertexID), so a subset point is drawn exactly as in the full cloud.
// Main thread, context current, after buildParticleCloud; the vertex array
// is made on first use and lives for the run.
#pragma once
#include <GL/gl.h>

// About 1 point in 13: a draft frame costs roughly a tenth of a full one.
enum : int { kDraftStride = 13 };

// Points in the draft: those whose index is a multiple of kDraftStride.
int draftPointCount();
// The vertex array that reads them as points 0 .. draftPointCount() - 1.
GLuint draftVertexArray();
