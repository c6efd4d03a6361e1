#include "scene/draft_cloud.h"

#include <cstddef>
#include <vector>

#include "gpu/gl_entry_points.h"
#include "scene/particle_cloud.h"

static GLuint vertexArray = 0;

int draftPointCount(int steps) {
    if (steps < 1) steps = 1;
    if (steps > kDraftSteps) steps = kDraftSteps;
    return steps * kDraftBlockPoints;
}

// 0..63 with its six bits in the opposite order: 0, 32, 16, 48, 8, ...
static int reversedBits(int block) {
    int reversed = 0;
    for (int bit = 0; bit < 6; ++bit) reversed |= ((block >> bit) & 1) << (5 - bit);
    return reversed;
}

// Where a group's runs start: steps of 41 (near 64 times the golden ratio's
// fraction) walk every offset and, with the group's 3.2 rows, every run
// position along a row.
static int groupOffset(int group) { return group * 41 % kDraftSteps; }

int draftPointIndex(int n) {
    const int block = n / kDraftBlockPoints;
    const int inBlock = n % kDraftBlockPoints;
    const int group = inBlock / kDraftRun;
    const int run = (reversedBits(block) + groupOffset(group)) % kDraftSteps;
    return (group * kDraftSteps + run) * kDraftRun + inBlock % kDraftRun;
}

static std::vector<GLuint> familyIndices() {
    std::vector<GLuint> indices((size_t)kCloudPointCount);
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
    const std::vector<GLuint> indices = familyIndices();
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
