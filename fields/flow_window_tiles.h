// Which tiles of the physics field hold a texel whose optical-flow
// measurement can count. Away from the subject the mask field is 0 or a
// vanishing trail, too faint for the measurement's confidence to leave 0, and
// then the measurement drops out of the velocity: the physics evaluates the
// flow window only on the tiles marked here and takes its sums as 0 on the
// others, with the same velocity texel for texel. The marks are a stencil
// buffer shared by both velocity targets.
#pragma once

#include <GL/glew.h>

#include "fields/field_programs.h"
#include "fields/frame_context.h"
#include "fields/tile_stencil.h"
#include "sdk/render_target.h"

namespace fields {

class FlowWindowTiles {
 public:
  // Tile edge in field texels: big enough that the tile pass reads little
  // more than the tile itself, small enough to follow the subject's outline.
  static constexpr int kTileSize = 8;

  // Releases, then makes the stencil buffer and the tile targets for both
  // physics targets (of the same size) and attaches the stencil to both; when
  // no stencil format can be attached, nothing, and the physics is plain.
  // False, with nothing of its own left behind, on failure.
  bool Create(const sdk::RenderTarget& first, const sdk::RenderTarget& second);
  void Release();
  bool Exists() const { return made_; }
  bool Tiled() const { return stencil_.Exists(); }

  // Marks the tiles from the mask field the physics reads now, in the stencil
  // of `target` under `scope`; the physics then overwrites its colour
  // everywhere. The plain physics marks nothing.
  void Run(TileStencil::Scope& scope, const FrameContext& frame, FieldPrograms& programs,
           GLuint maskField, const sdk::RenderTarget& target);

  // r 1 on tiles whose windows must be evaluated, 0 on quiet tiles (for tests).
  GLuint Texture() const { return tiles_.TextureId(); }

 private:
  // The box a tile's windows reach, searched along each axis in turn: one
  // texel per tile column and field row, then one per tile.
  sdk::RenderTarget rows_;
  sdk::RenderTarget tiles_;
  TileStencil stencil_;
  bool made_ = false;
};

}  // namespace fields
