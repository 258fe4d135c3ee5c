/*
 * Finds the tiles the full blur has to cover and marks them in a stencil. Create makes the stencil
 * and two small targets, and Mark fills them in a chain: raw mask to occupied_, occupied_ to
 * widened_, widened_ to stencil. Mark must run before the blur passes that test the stencil.
 */
#include "fields/blur_tiles.h"

#include "fields/analysis_units.h"
#include "fields/frame_sizes.h"
#include "sdk/pass_drawing.h"

namespace fields {

bool BlurTiles::Create(const sdk::RenderTarget& first, const sdk::RenderTarget& second) {
  Release();
  // Without a stencil format the driver draws to, the blurs run their plain
  // passes and need no tiles.
  if (!stencil_.Create({&first, &second})) {
    // Made but not tiled is a valid state: Exists() is true, Tiled() is false and Mark does
    // nothing.
    made_ = true;
    return true;
  }
  const int tilesWide = TilesAcross(first.Width(), kTileSize);
  const int tilesHigh = TilesAcross(first.Height(), kTileSize);
  if (!occupied_.Create(tilesWide, tilesHigh, GL_RGBA8) ||
      !widened_.Create(tilesWide, tilesHigh, GL_RGBA8)) {
    Release();
    return false;
  }
  made_ = true;
  return true;
}

void BlurTiles::Release() {
  stencil_.Release();
  occupied_.Release();
  widened_.Release();
  made_ = false;
}

void BlurTiles::Mark(TileStencil::Scope& scope, const FrameContext& frame, FieldPrograms& programs,
                     const sdk::RenderTarget& rawMask, const sdk::RenderTarget& firstTarget) {
  if (!stencil_.Exists()) return;
  // With a reach of 0 each tile looks only at its own 8 x 8 texels of the mask.
  DrawPass(*frame.quad, programs.blurTiles, occupied_,
           {Input(units::kBlurTilesSource, rawMask.TextureId())}, [](sdk::ShaderProgram& p) {
             p.Set("tileSize", kTileSize);
             p.Set("reach", 0);
           });
  // The source now has one texel per tile, hence the tile size of 1. A reach of 3 tiles is 24
  // field texels, enough for the 21 + 1 + 1 the blurs need.
  DrawPass(*frame.quad, programs.blurTiles, widened_,
           {Input(units::kBlurTilesSource, occupied_.TextureId())}, [](sdk::ShaderProgram& p) {
             p.Set("tileSize", 1);
             p.Set("reach", kReachTiles);
           });
  stencil_.Mark(scope, *frame.quad, programs.tileStencil, widened_.TextureId(), kTileSize,
                firstTarget);
}

}  // namespace fields
