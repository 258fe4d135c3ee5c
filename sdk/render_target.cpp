#include "sdk/render_target.h"

#include "sdk/gl_helpers.h"
#include "sdk/scoped_bindings.h"

namespace sdk {

namespace {

// Whether the texture's first level holds storage: a refused allocation
// leaves its width 0. The caller's 2D binding is put back, as
// CreateSampledTexture puts it back.
bool LevelAllocated(GLuint texture) {
  ScopedRestored2DTextureBinding binding(texture);
  GLint width = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  return width > 0;
}

}  // namespace

bool RenderTarget::Create(int width, int height, GLenum internalFormat) {
  if (Exists() || width <= 0 || height <= 0) return false;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (width > maxSize || height > maxSize) return false;
  const GLenum pixelType = internalFormat == GL_RGBA8 ? GL_UNSIGNED_BYTE : GL_FLOAT;
  texture_ = CreateSampledTexture(width, height, internalFormat, GL_RGBA, pixelType, nullptr);
  if (!LevelAllocated(texture_)) {
    // The driver refused the storage (GL_OUT_OF_MEMORY on a low-memory GPU):
    // the error that raised is ours and is read off here, not left for the
    // host. One error is read, and only after an allocation known to have
    // failed, so a host error pending before is left alone as far as the
    // driver lets us tell them apart: a driver that keeps only the first
    // error dropped ours when the host's was pending, and the one read is
    // then the host's; GL gives no way to tell them apart.
    glGetError();
    Release();
    return false;
  }

  glGenFramebuffers(1, framebuffer_.Address());
  GLenum status;
  {
    ScopedFramebufferBinding binding(framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  }
  width_ = width;
  height_ = height;
  internalFormat_ = internalFormat;
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Release();
    return false;
  }
  return true;
}

bool AttachExtraOutputs(const RenderTarget& target, std::initializer_list<GLuint> textures) {
  constexpr GLsizei kMaxOutputs = 8;
  if (!target.Exists() || textures.size() >= kMaxOutputs) return false;
  ScopedFramebufferBinding binding(target.FramebufferId());
  // Slot 0 stays the target's own texture, which leaves room for 7 extras. Two extras end with
  // count 3 and attachments 0, 1 and 2 in the list.
  GLenum outputs[kMaxOutputs] = {GL_COLOR_ATTACHMENT0};
  GLsizei count = 1;
  for (GLuint texture : textures) {
    outputs[count] = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(count);
    glFramebufferTexture2D(GL_FRAMEBUFFER, outputs[count], GL_TEXTURE_2D, texture, 0);
    ++count;
  }
  // The draw buffer list is part of the framebuffer object, so it outlasts this binding and
  // applies to later passes into the target.
  glDrawBuffers(count, outputs);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void RenderTarget::Release() {
  if (framebuffer_ != 0) glDeleteFramebuffers(1, framebuffer_.Address());
  if (texture_ != 0) glDeleteTextures(1, texture_.Address());
  framebuffer_ = 0;
  texture_ = 0;
  width_ = 0;
  height_ = 0;
}

}  // namespace sdk
