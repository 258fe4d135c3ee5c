/*
 * Uploads two triangles once, records their attribute layout in a vertex array, and from then on
 * binds only that array to draw. Initialise needs a current GL context and must come before any
 * draw. Set-up and drawing each read the bindings they change and put them back, so the caller's
 * state survives.
 */
#include "sdk/fullscreen_quad.h"

#include <cstddef>

namespace sdk {
namespace {

struct Vertex {
  float position[4];
  float uv[2];
};

// Clip-space corners, both triangles wound counter-clockwise; uv (0, 0) sits at the bottom left.
constexpr Vertex kVertices[6] = {
    {{-1, -1, 0, 1}, {0, 0}}, {{1, -1, 0, 1}, {1, 0}}, {{1, 1, 0, 1}, {1, 1}},
    {{-1, -1, 0, 1}, {0, 0}}, {{1, 1, 0, 1}, {1, 1}},  {{-1, 1, 0, 1}, {0, 1}},
};

}  // namespace

bool FullscreenQuad::Initialise() {
  Release();
  GLint lastVertexArray = 0;
  GLint lastArrayBuffer = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &lastVertexArray);
  glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &lastArrayBuffer);
  glGenVertexArrays(1, vertexArray_.Address());
  glGenBuffers(1, vertexBuffer_.Address());
  glBindVertexArray(vertexArray_);
  // Must be bound before the attribute pointers are set, since each pointer records the buffer
  // bound at that moment.
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof kVertices, kVertices, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<const void*>(offsetof(Vertex, uv)));
  glBindVertexArray(static_cast<GLuint>(lastVertexArray));
  glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(lastArrayBuffer));
  // If only one name was made, Release deletes it, so a failed set-up holds nothing.
  if (vertexArray_ == 0 || vertexBuffer_ == 0) {
    Release();
    return false;
  }
  return true;
}

void FullscreenQuad::Release() {
  if (vertexArray_ != 0) glDeleteVertexArrays(1, vertexArray_.Address());
  if (vertexBuffer_ != 0) glDeleteBuffers(1, vertexBuffer_.Address());
  vertexArray_ = 0;
  vertexBuffer_ = 0;
}

void FullscreenQuad::Draw() const { DrawInstances(1); }

void FullscreenQuad::DrawInstances(GLsizei count) const {
  GLint lastVertexArray = 0;
  glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &lastVertexArray);
  glBindVertexArray(vertexArray_);
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count);
  glBindVertexArray(static_cast<GLuint>(lastVertexArray));
}

}  // namespace sdk
