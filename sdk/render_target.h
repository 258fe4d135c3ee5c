// An offscreen render target: a framebuffer with one 2D colour texture of a
// given size and internal format, linear filtering, clamp-to-edge, no depth.
// Move-only; Release() is the only path that deletes it.
#pragma once

#include <GL/glew.h>

#include <initializer_list>

#include "sdk/move_only.h"

namespace sdk {

class RenderTarget : public MoveOnly<RenderTarget> {
 public:
  // Fails, leaving nothing behind, when the framebuffer is not complete or the
  // target already exists. The caller's framebuffer bindings are kept.
  bool Create(int width, int height, GLenum internalFormat);
  void Release();

  bool Exists() const { return framebuffer_ != 0; }
  GLuint FramebufferId() const { return framebuffer_; }
  GLuint TextureId() const { return texture_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  GLenum InternalFormat() const { return internalFormat_; }

 private:
  Moved<GLuint> framebuffer_;
  Moved<GLuint> texture_;
  Moved<int> width_;
  Moved<int> height_;
  Moved<GLenum> internalFormat_;
};

// Adds `textures` to the target's framebuffer as colour attachments 1, 2 and
// so on, drawn to as outputs 1, 2 and so on, for a pass that writes several
// targets in one draw. They stay attached as long as the framebuffer: a
// texture deleted before it stays allocated until then, so the owner of both
// releases the framebuffer first. The caller's framebuffer bindings are kept.
// True when the framebuffer is complete.
bool AttachExtraOutputs(const RenderTarget& target, std::initializer_list<GLuint> textures);

}  // namespace sdk
