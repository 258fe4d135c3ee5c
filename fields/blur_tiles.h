// Which texels of the mask field the blur kernels must be evaluated on. Away
// from the subject the raw mask's coverage is exactly 0 over everything both
// blur passes reach, so both blurred channels are exactly 0 there and the
// quiet blur variant writes the same texels. The marks are a stencil buffer
// shared by both blur targets: the full blur draws where it holds 1, the
// quiet variant where it holds 0.
#pragma once

#include <GL/glew.h>

#include "fields/field_programs.h"
#include "fields/frame_context.h"
#include "fields/tile_stencil.h"
#include "sdk/render_target.h"

namespace fields {

class BlurTiles {
 public:
  static constexpr int kTileSize = 8;
  // Both passes together reach 21 texels of the large kernel along each axis,
  // plus one for the bilinear fetches and one to spare: within 3 tiles.
  static constexpr int kReachTiles = 3;

  // Releases, then makes the stencil buffer and the tile targets for both
  // blur targets (of the same size) and attaches the stencil to both; when
  // no stencil format can be attached, nothing, and the blurs are plain.
  // False, with nothing of its own left behind, on failure.
  bool Create(const sdk::RenderTarget& first, const sdk::RenderTarget& second);
  void Release();
  bool Exists() const { return made_; }
  bool Tiled() const { return stencil_.Exists(); }

  // Finds the active tiles of the raw mask, then marks their texels in the
  // stencil under `scope`. Drawn into `firstTarget`, whose colour the first
  // blur pass then overwrites everywhere. Plain blurs mark nothing.
  void Mark(TileStencil::Scope& scope, const FrameContext& frame, FieldPrograms& programs,
            const sdk::RenderTarget& rawMask, const sdk::RenderTarget& firstTarget);

  // The widened tile marks, r 1 where the kernels draw (for tests).
  GLuint Texture() const { return widened_.TextureId(); }

 private:
  TileStencil stencil_;
  sdk::RenderTarget occupied_;
  sdk::RenderTarget widened_;
  bool made_ = false;
};

}  // namespace fields
