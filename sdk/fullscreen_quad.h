// The full-screen quad: six vertices (position vec4 at attribute 0, texture
// coordinate vec2 at attribute 1) drawn as two triangles. Move-only; Release()
// is the only path that deletes it.
#pragma once

#include <GL/glew.h>

namespace sdk {

class FullscreenQuad {
 public:
  FullscreenQuad() = default;
  FullscreenQuad(const FullscreenQuad&) = delete;
  FullscreenQuad& operator=(const FullscreenQuad&) = delete;
  FullscreenQuad(FullscreenQuad&& other) noexcept;
  FullscreenQuad& operator=(FullscreenQuad&& other) noexcept;
  ~FullscreenQuad() = default;

  bool Initialise();
  void Release();
  // Draws with the current program and framebuffer; the vertex array binding
  // is put back afterwards.
  void Draw() const;
  // The quad `count` times; the vertex stage places each instance.
  void DrawInstances(GLsizei count) const;
  bool IsReady() const { return vertexArray_ != 0; }

 private:
  GLuint vertexArray_ = 0;
  GLuint vertexBuffer_ = 0;
};

}  // namespace sdk
