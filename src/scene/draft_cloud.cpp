#include "scene/draft_cloud.h"

#include "gpu/gl_entry_points.h"
#include "scene/particle_cloud.h"

static GLuint vertexArray = 0;

int draftPointCount() { return (kCloudPointCount + kDraftStride - 1) / kDraftStride; }

static void stridedAttribute(GLuint index, GLuint buffer, int floats) {
    ep::glBindBuffer(GL_ARRAY_BUFFER, buffer);
    ep::glVertexAttribPointer(index, floats, GL_FLOAT, GL_FALSE, (GLsizei)(sizeof(float) * floats * kDraftStride),
                              nullptr);
    ep::glEnableVertexAttribArray(index);
}

GLuint draftVertexArray() {
    if (vertexArray != 0) return vertexArray;
    ep::glGenVertexArrays(1, &vertexArray);
    ep::glBindVertexArray(vertexArray);
    stridedAttribute(0, particleCloud.positionBuffer, kCloudPositionFloats);
    stridedAttribute(1, particleCloud.colourBuffer, kCloudColourFloats);
    ep::glBindVertexArray(0);
    ep::glBindBuffer(GL_ARRAY_BUFFER, 0);
    return vertexArray;
}
