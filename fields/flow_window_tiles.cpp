#include "fields/flow_window_tiles.h"

#include "fields/analysis_units.h"
#include "sdk/pass_drawing.h"

namespace fields {

bool FlowWindowTiles::Create(Size fieldSize) {
  Release();
  const auto tilesAcross = [](int texels) { return (texels + kTileSize - 1) / kTileSize; };
  return tiles_.Create(tilesAcross(fieldSize.width), tilesAcross(fieldSize.height), GL_RGBA8);
}

void FlowWindowTiles::Run(const FrameContext& frame, sdk::ShaderProgram& program,
                          GLuint maskField) {
  DrawPass(*frame.quad, program, tiles_, {Input(units::kTilesMaskField, maskField)},
           [](sdk::ShaderProgram& p) { p.Set("flowTileSize", kTileSize); });
}

}  // namespace fields
