// The full-screen quad: six vertices (position vec4 at attribute 0, texture
// coordinate vec2 at attribute 1) drawn as two triangles. Move-only; Release()
// is the only path that deletes it.
#pragma once

#include <GL/glew.h>

#include "sdk/move_only.h"

namespace sdk {

class FullscreenQuad : public MoveOnly<FullscreenQuad> {
 public:
  bool Initialise();
  void Release();
  // Draws with the current program and framebuffer; the vertex array binding
  // is put back afterwards.
  void Draw() const;
  // The quad `count` times; the vertex stage places each instance.
  void DrawInstances(GLsizei count) const;
  bool IsReady() const { return vertexArray_ != 0; }

 private:
  Moved<GLuint> vertexArray_;
  Moved<GLuint> vertexBuffer_;
};

}  // namespace sdk
