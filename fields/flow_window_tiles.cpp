/*
 * Marks in a stencil the tiles on which the physics must evaluate its flow window. Run searches
 * the mask field along one axis into rows_, then along the other into tiles_, and has the stencil
 * marked from the result. It must run before the physics draws into the same target.
 */
#include "fields/flow_window_tiles.h"

#include "fields/analysis_units.h"
#include "fields/frame_sizes.h"
#include "sdk/pass_drawing.h"

namespace fields {

bool FlowWindowTiles::Create(const sdk::RenderTarget& first, const sdk::RenderTarget& second) {
  Release();
  // Without a stencil format the driver draws to, the physics runs its plain
  // pass and needs no tiles.
  if (!stencil_.Create({&first, &second})) {
    made_ = true;
    return true;
  }
  const int tilesWide = TilesAcross(first.Width(), kTileSize);
  // This target is reduced in width only: a 480 x 272 field gives 60 x 272 here and 60 x 34 for
  // the tiles.
  if (!rows_.Create(tilesWide, first.Height(), GL_RGBA8) ||
      !tiles_.Create(tilesWide, TilesAcross(first.Height(), kTileSize), GL_RGBA8)) {
    Release();
    return false;
  }
  made_ = true;
  return true;
}

void FlowWindowTiles::Release() {
  stencil_.Release();
  rows_.Release();
  tiles_.Release();
  made_ = false;
}

void FlowWindowTiles::Run(TileStencil::Scope& scope, const FrameContext& frame,
                          FieldPrograms& programs, GLuint maskField,
                          const sdk::RenderTarget& target) {
  if (!stencil_.Exists()) return;
  const auto setTileSize = [](sdk::ShaderProgram& p) { p.Set("flowTileSize", kTileSize); };
  DrawPass(*frame.quad, programs.flowTileRows, rows_, {Input(units::kTilesMaskField, maskField)},
           setTileSize);
  // Reads rows_ through the sampler that held the mask field in the first draw, so the two draws
  // cannot change places.
  DrawPass(*frame.quad, programs.flowTiles, tiles_,
           {Input(units::kTilesMaskField, rows_.TextureId())}, setTileSize);
  // The marks are made anew from the current mask field on each call, as the subject moves between
  // frames.
  stencil_.Mark(scope, *frame.quad, programs.tileStencil, tiles_.TextureId(), kTileSize, target);
}

}  // namespace fields
