#include "debris/piece_layers.h"

#include "sdk/gl_helpers.h"
#include "sdk/scoped_bindings.h"

namespace debris {

bool PieceLayers::Create(int width, int height) {
  if (Exists() || width <= 0 || height <= 0) return false;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  if (width > maxSize || height > maxSize) return false;
  glGenFramebuffers(1, &framebuffer_);
  width_ = width;
  height_ = height;
  GLenum status;
  {
    sdk::ScopedFramebufferBinding binding(framebuffer_);
    for (int layer = 0; layer < kLayerCount; ++layer) {
      // Float, as the layers add up many faint pieces and glow beyond 1.
      textures_[layer] = sdk::CreateSampledTexture(width, height, GL_RGBA32F, GL_RGBA, GL_FLOAT,
                                                   nullptr, GL_NEAREST);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(layer),
                             GL_TEXTURE_2D, textures_[layer], 0);
    }
    status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  }
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Release();
    return false;
  }
  return true;
}

void PieceLayers::Release() {
  if (framebuffer_ != 0) glDeleteFramebuffers(1, &framebuffer_);
  for (GLuint& texture : textures_) {
    if (texture != 0) glDeleteTextures(1, &texture);
    texture = 0;
  }
  framebuffer_ = 0;
  width_ = 0;
  height_ = 0;
}

}  // namespace debris
