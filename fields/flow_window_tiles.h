// Which tiles of the physics field have an optical-flow window that sees the
// tracked signal. Away from the subject the mask field is exactly 0, so the
// windows' sums are exactly 0 there: the physics evaluates the window only on
// the tiles marked here and takes the sums as 0 on the others, with the same
// result texel for texel.
#pragma once

#include <GL/glew.h>

#include "fields/frame_context.h"
#include "sdk/render_target.h"
#include "sdk/shader_program.h"

namespace fields {

class FlowWindowTiles {
 public:
  // Tile edge in field texels: big enough that the tile pass reads little
  // more than the tile itself, small enough to follow the subject's outline.
  static constexpr int kTileSize = 8;

  // Releases and makes the tile target for a field of this size; false, with
  // nothing left behind, on failure.
  bool Create(Size fieldSize);
  void Release() { tiles_.Release(); }
  bool Exists() const { return tiles_.Exists(); }

  // Marks the tiles from the mask field the physics reads now and the
  // previous signal it holds in its velocity target.
  void Run(const FrameContext& frame, sdk::ShaderProgram& program, GLuint maskField,
           GLuint previousVelocity);

  // r 1 on tiles whose windows must be evaluated, 0 on quiet tiles.
  GLuint Texture() const { return tiles_.TextureId(); }

 private:
  sdk::RenderTarget tiles_;
};

}  // namespace fields
