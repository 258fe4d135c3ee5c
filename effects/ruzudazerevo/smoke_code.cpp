#include "effects/ruzudazerevo/smoke_code.h"

#include <cstdio>

#include "effects/ruzudazerevo/emitter_table.h"
#include "framework/shader_assembly.h"
#include "ruzudazerevo_glsl.h"

namespace ruzudazerevo {

std::string SmokeConstants() {
  char text[160];
  std::snprintf(text, sizeof text,
                "const int EMIT_TILE_W = %d;\nconst int EMIT_TILE_H = %d;\n"
                "const float SMOKE_CELL = %.9g;\n",
                kEmitterTileWidth, kEmitterTileHeight, kCellSize);
  return text;
}

std::string PuffStageCode(std::string_view entry) {
  std::string code = SmokeConstants();
  code += ruzudazerevo_glsl::smoke_puffs_glsl;
  code += entry;
  return fx::BuildEffectStageCode(code);
}

std::string SmokeEffectCode() {
  std::string code(ruzudazerevo_glsl::dode_helpers_glsl);
  code += SmokeConstants();
  code += ruzudazerevo_glsl::smoke_puffs_glsl;
  code += ruzudazerevo_glsl::smoke_glsl;
  return code;
}

std::string PuffVertexCode() { return PuffStageCode(ruzudazerevo_glsl::puffs_vert_glsl); }

std::string PuffTableVertexCode() {
  return PuffStageCode(std::string("#define EMIT_TABLE_READY 1\n") +
                       std::string(ruzudazerevo_glsl::puffs_vert_glsl));
}

std::string PuffFragmentCode() { return PuffStageCode(ruzudazerevo_glsl::puffs_frag_glsl); }

}  // namespace ruzudazerevo
