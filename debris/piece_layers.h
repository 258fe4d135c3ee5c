// The layers the pieces are drawn into before they are composited with the
// picture: one framebuffer with four float textures of the output size,
// front, back, glow in front (floor shadow in alpha) and glow behind. Only
// the tiles that list pieces are ever cleared, drawn and read. Move-only by
// way of its members; Release() is the only path that deletes it.
#pragma once

#include <GL/glew.h>

#include <array>

namespace debris {

enum PieceLayer { kFrontLayer, kBackLayer, kGlowFrontLayer, kGlowBackLayer, kLayerCount };

class PieceLayers {
 public:
  PieceLayers() = default;
  PieceLayers(const PieceLayers&) = delete;
  PieceLayers& operator=(const PieceLayers&) = delete;

  // Fails, leaving nothing behind, when the framebuffer is not complete or
  // the layers already exist. The caller's framebuffer bindings are kept.
  bool Create(int width, int height);
  void Release();

  bool Exists() const { return framebuffer_ != 0; }
  GLuint FramebufferId() const { return framebuffer_; }
  GLuint TextureId(PieceLayer layer) const { return textures_[layer]; }
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  GLuint framebuffer_ = 0;
  std::array<GLuint, kLayerCount> textures_ = {};
  int width_ = 0;
  int height_ = 0;
};

}  // namespace debris
