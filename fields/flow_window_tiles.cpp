#include "fields/flow_window_tiles.h"

#include "fields/analysis_units.h"
#include "fields/frame_sizes.h"
#include "sdk/pass_drawing.h"

namespace fields {

bool FlowWindowTiles::Create(Size fieldSize) {
  Release();
  return tiles_.Create(TilesAcross(fieldSize.width, kTileSize),
                       TilesAcross(fieldSize.height, kTileSize), GL_RGBA8);
}

void FlowWindowTiles::Run(const FrameContext& frame, sdk::ShaderProgram& program,
                          GLuint maskField) {
  DrawPass(*frame.quad, program, tiles_, {Input(units::kTilesMaskField, maskField)},
           [](sdk::ShaderProgram& p) { p.Set("flowTileSize", kTileSize); });
}

}  // namespace fields
