#include "sdk/render_target.h"

#include "sdk/gl_helpers.h"
#include "sdk/scoped_bindings.h"

namespace sdk {

bool RenderTarget::Create(int width, int height, GLenum internalFormat) {
  if (Exists() || width <= 0 || height <= 0) return false;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (width > maxSize || height > maxSize) return false;
  const GLenum pixelType = internalFormat == GL_RGBA8 ? GL_UNSIGNED_BYTE : GL_FLOAT;
  texture_ = CreateSampledTexture(width, height, internalFormat, GL_RGBA, pixelType, nullptr);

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
  GLenum outputs[kMaxOutputs] = {GL_COLOR_ATTACHMENT0};
  GLsizei count = 1;
  for (GLuint texture : textures) {
    outputs[count] = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(count);
    glFramebufferTexture2D(GL_FRAMEBUFFER, outputs[count], GL_TEXTURE_2D, texture, 0);
    ++count;
  }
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
