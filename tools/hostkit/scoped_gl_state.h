// Bindings the host kit changes while it creates, fills or reads its own
// objects, put back on scope exit so a test's or a plug-in's state survives.
#pragma once

#include <GL/glew.h>

namespace hostkit {

class ScopedTexture2DBinding {
 public:
  ScopedTexture2DBinding() {
    glGetIntegerv(GL_ACTIVE_TEXTURE, &lastActiveUnit_);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture_);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &lastUnpackAlignment_);
  }
  ~ScopedTexture2DBinding() {
    glPixelStorei(GL_UNPACK_ALIGNMENT, lastUnpackAlignment_);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(lastTexture_));
    glActiveTexture(static_cast<GLenum>(lastActiveUnit_));
  }
  ScopedTexture2DBinding(const ScopedTexture2DBinding&) = delete;
  ScopedTexture2DBinding& operator=(const ScopedTexture2DBinding&) = delete;

 private:
  GLint lastActiveUnit_ = GL_TEXTURE0;
  GLint lastTexture_ = 0;
  GLint lastUnpackAlignment_ = 4;
};

// Saves the draw and read framebuffer bindings and the pack alignment, and
// puts them back; binds nothing itself.
class ScopedFramebufferState {
 public:
  ScopedFramebufferState() {
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &lastDrawFbo_);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &lastReadFbo_);
    glGetIntegerv(GL_PACK_ALIGNMENT, &lastPackAlignment_);
  }
  ~ScopedFramebufferState() {
    glPixelStorei(GL_PACK_ALIGNMENT, lastPackAlignment_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(lastDrawFbo_));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(lastReadFbo_));
  }
  ScopedFramebufferState(const ScopedFramebufferState&) = delete;
  ScopedFramebufferState& operator=(const ScopedFramebufferState&) = delete;

 private:
  GLint lastDrawFbo_ = 0;
  GLint lastReadFbo_ = 0;
  GLint lastPackAlignment_ = 4;
};

}  // namespace hostkit
