// The layers the pieces are drawn into before they are composited with the
// picture: one framebuffer drawing into the textures of four float targets
// of the output size, front, back, glow in front (floor shadow in alpha) and
// glow behind. The render clears them whole and reads only the tiles that
// list pieces.
// Move-only; Release() is the only path that deletes it.
#pragma once

#include <GL/glew.h>

#include <array>

#include "sdk/move_only.h"
#include "sdk/render_target.h"

namespace debris {

enum PieceLayer { kFrontLayer, kBackLayer, kGlowFrontLayer, kGlowBackLayer, kLayerCount };

class PieceLayers : public sdk::MoveOnly<PieceLayers> {
 public:
  // Fails, leaving nothing behind, when the framebuffer is not complete or
  // the layers already exist. The caller's framebuffer bindings are kept.
  bool Create(int width, int height);
  void Release();

  bool Exists() const { return framebuffer_ != 0; }
  GLuint FramebufferId() const { return framebuffer_; }
  GLuint TextureId(PieceLayer layer) const { return layers_[layer].TextureId(); }
  int Width() const { return layers_[0].Width(); }
  int Height() const { return layers_[0].Height(); }

 private:
  sdk::Moved<GLuint> framebuffer_;
  std::array<sdk::RenderTarget, kLayerCount> layers_;
};

}  // namespace debris
