/*
 * Condenses the mask field along one axis into rows_, then along the other into tiles_, and
 * stencils the resulting tiles into the velocity target. Run needs a successful Create first, and
 * its three steps keep their order because each reads what the one before wrote.
 */
#include "fields/flow_window_tiles.h"

#include "fields/analysis_units.h"
#include "fields/frame_sizes.h"
#include "sdk/pass_drawing.h"

namespace fields {

bool FlowWindowTiles::Create(const sdk::RenderTarget& first, const sdk::RenderTarget& second) {
  Release();
  // Tile counts round up so a partly covered edge tile is kept: a 480 x 270 field gives 60 x 270
  // for rows_ and 60 x 34 for tiles_.
  const int tilesWide = TilesAcross(first.Width(), kTileSize);
  if (!rows_.Create(tilesWide, first.Height(), GL_RGBA8) ||
      !tiles_.Create(tilesWide, TilesAcross(first.Height(), kTileSize), GL_RGBA8) ||
      !stencil_.Create({&first, &second})) {
    Release();
    return false;
  }
  return true;
}

void FlowWindowTiles::Release() {
  stencil_.Release();
  rows_.Release();
  tiles_.Release();
}

void FlowWindowTiles::Run(TileStencil::Scope& scope, const FrameContext& frame,
                          FieldPrograms& programs, GLuint maskField,
                          const sdk::RenderTarget& target) {
  const auto setTileSize = [](sdk::ShaderProgram& p) { p.Set("flowTileSize", kTileSize); };
  DrawPass(*frame.quad, programs.flowTileRows, rows_, {Input(units::kTilesMaskField, maskField)},
           setTileSize);
  DrawPass(*frame.quad, programs.flowTiles, tiles_,
           {Input(units::kTilesMaskField, rows_.TextureId())}, setTileSize);
  stencil_.Mark(scope, *frame.quad, programs.tileStencil, tiles_.TextureId(), kTileSize, target);
}

}  // namespace fields
