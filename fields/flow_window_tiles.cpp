#include "fields/flow_window_tiles.h"

#include "fields/analysis_units.h"
#include "fields/frame_sizes.h"
#include "sdk/pass_drawing.h"

namespace fields {

bool FlowWindowTiles::Create(const sdk::RenderTarget& first, const sdk::RenderTarget& second) {
  Release();
  if (!tiles_.Create(TilesAcross(first.Width(), kTileSize), TilesAcross(first.Height(), kTileSize),
                     GL_RGBA8) ||
      !stencil_.Create({&first, &second})) {
    Release();
    return false;
  }
  return true;
}

void FlowWindowTiles::Release() {
  stencil_.Release();
  tiles_.Release();
}

void FlowWindowTiles::Run(const FrameContext& frame, FieldPrograms& programs, GLuint maskField,
                          const sdk::RenderTarget& target) {
  DrawPass(*frame.quad, programs.flowTiles, tiles_, {Input(units::kTilesMaskField, maskField)},
           [](sdk::ShaderProgram& p) { p.Set("flowTileSize", kTileSize); });
  stencil_.Mark(*frame.quad, programs.tileStencil, tiles_.TextureId(), kTileSize, target);
}

}  // namespace fields
