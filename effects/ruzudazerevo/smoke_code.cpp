/*
 * Assembles the smoke's GLSL from shared pieces: the constants, an optional define, the puff
 * functions, then the entry text. Stage programs also go through fx::BuildEffectStageCode; the
 * main effect's code skips it and starts with the family helpers instead.
 */
#include "effects/ruzudazerevo/smoke_code.h"

#include "effects/ruzudazerevo/emitter_table.h"
#include "framework/shader_assembly.h"
#include "ruzudazerevo_glsl.h"
#include "sdk/glsl_definitions.h"

namespace ruzudazerevo {

std::string SmokeConstants() {
  return sdk::GlslDefinitions()
      .Int("EMIT_TILE_W", kEmitterTileWidth)
      .Int("EMIT_TILE_H", kEmitterTileHeight)
      .Float("SMOKE_CELL", kCellSize)
      .Text();
}

namespace {

// The puff functions' text, with the table's define in front for a stage that
// reads every record from the table.
std::string PuffFunctions(PuffCells cells) {
  std::string code = SmokeConstants();
  // Has to come before the puff text: the GLSL preprocessor knows a macro only from its definition
  // onward.
  if (cells == PuffCells::kFromTable)
    code += sdk::GlslDefinitions().Define("EMIT_TABLE_READY").Text();
  code += ruzudazerevo_glsl::smoke_puffs_glsl;
  return code;
}

std::string PuffCellsStageCode(PuffCells cells, std::string_view entry) {
  std::string code = PuffFunctions(cells);
  code += entry;
  return fx::BuildEffectStageCode(code);
}

}  // namespace

std::string PuffStageCode(std::string_view entry) {
  return PuffCellsStageCode(PuffCells::kInPlace, entry);
}

std::string SmokeEffectCode() {
  std::string code(fx::FamilyHelpersText());
  code += PuffFunctions(PuffCells::kInPlace);
  code += ruzudazerevo_glsl::smoke_glsl;
  return code;
}

// Both values share one entry text, so the two programs differ only by the EMIT_TABLE_READY define
// ahead of the puff functions.
std::string PuffCellsCode(PuffCells cells) {
  return PuffCellsStageCode(cells, ruzudazerevo_glsl::puff_cells_frag_glsl);
}

std::string PuffVertexCode() { return PuffStageCode(ruzudazerevo_glsl::puffs_vert_glsl); }

std::string PuffFragmentCode() { return PuffStageCode(ruzudazerevo_glsl::puffs_frag_glsl); }

}  // namespace ruzudazerevo
