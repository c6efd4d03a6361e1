#include "scene/draft_cloud.h"

#include <cstddef>
#include <vector>

#include "gpu/gl_entry_points.h"
#include "scene/particle_cloud.h"

static GLuint vertexArray = 0;

int draftPointCount() {
    const int wholeRuns = kCloudPointCount / kDraftRunSpacing;
    const int rest = kCloudPointCount - wholeRuns * kDraftRunSpacing;
    return wholeRuns * kDraftRun + (rest < kDraftRun ? rest : kDraftRun);
}

int draftPointIndex(int n) { return n / kDraftRun * kDraftRunSpacing + n % kDraftRun; }

static std::vector<GLuint> draftIndices() {
    std::vector<GLuint> indices((size_t)draftPointCount());
    for (size_t n = 0; n < indices.size(); ++n) indices[n] = (GLuint)draftPointIndex((int)n);
    return indices;
}

static void attribute(GLuint index, GLuint buffer, int floats) {
    ep::glBindBuffer(GL_ARRAY_BUFFER, buffer);
    ep::glVertexAttribPointer(index, floats, GL_FLOAT, GL_FALSE, 0, nullptr);
    ep::glEnableVertexAttribArray(index);
}

GLuint draftVertexArray() {
    if (vertexArray != 0) return vertexArray;
    ep::glGenVertexArrays(1, &vertexArray);
    ep::glBindVertexArray(vertexArray);
    attribute(0, particleCloud.positionBuffer, kCloudPositionFloats);
    attribute(1, particleCloud.colourBuffer, kCloudColourFloats);
    const std::vector<GLuint> indices = draftIndices();
    GLuint indexBuffer = 0;
    ep::glGenBuffers(1, &indexBuffer);
    // Bound while the vertex array is: the array keeps it.
    ep::glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    ep::glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(indices.size() * sizeof(GLuint)), indices.data(),
                     GL_STATIC_DRAW);
    ep::glBindVertexArray(0);
    ep::glBindBuffer(GL_ARRAY_BUFFER, 0);
    return vertexArray;
}
