// Which tiles of the physics field hold a texel whose optical-flow
// measurement can count. Away from the subject the mask field is 0 or a
// vanishing trail, too faint for the measurement's confidence to leave 0, and
// then the measurement drops out of the velocity: the physics evaluates the
// flow window only on the tiles marked here and takes its sums as 0 on the
// others, with the same velocity texel for texel.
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

  // Marks the tiles from the mask field the physics reads now.
  void Run(const FrameContext& frame, sdk::ShaderProgram& program, GLuint maskField);

  // r 1 on tiles whose windows must be evaluated, 0 on quiet tiles.
  GLuint Texture() const { return tiles_.TextureId(); }

 private:
  sdk::RenderTarget tiles_;
};

}  // namespace fields
