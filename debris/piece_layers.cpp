#include "debris/piece_layers.h"

#include "sdk/scoped_bindings.h"

namespace debris {

bool PieceLayers::Create(int width, int height) {
  if (Exists()) return false;
  for (sdk::RenderTarget& layer : layers_) {
    // Half float: the layers add up many faint pieces and glow beyond 1, and
    // stay within 2/255 of full-float layers (the worst pixel of "Gas Fire",
    // many translucent clouds deep) at half the memory (66 MB for the four
    // layers at 1920 x 1080).
    if (!layer.Create(width, height, GL_RGBA16F)) {
      Release();
      return false;
    }
  }
  glGenFramebuffers(1, framebuffer_.Address());
  GLenum status;
  {
    sdk::ScopedFramebufferBinding binding(framebuffer_);
    for (int layer = 0; layer < kLayerCount; ++layer) {
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(layer),
                             GL_TEXTURE_2D, layers_[static_cast<size_t>(layer)].TextureId(), 0);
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
  if (framebuffer_ != 0) glDeleteFramebuffers(1, framebuffer_.Address());
  framebuffer_ = 0;
  for (sdk::RenderTarget& layer : layers_) layer.Release();
}

}  // namespace debris
