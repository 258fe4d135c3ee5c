#include "debris/debris_programs.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "debris_glsl.h"
#include "framework_glsl.h"

namespace debris {

namespace {

std::string Assemble(std::initializer_list<std::string_view> parts) {
  std::string text = "#version 410 core\n";
  for (std::string_view part : parts) text.append(part);
  return text;
}

// Both stages of a piece program see the piece's look; a fragment stage
// (`main`) adds what it draws at each pixel.
std::string PieceText(int shape, std::string_view main) {
  const std::string define = "#define SHAPE " + std::to_string(shape) + "\n";
  std::string text = Assemble({define, debrisglsl::hash_glsl, debrisglsl::piece_reach_glsl,
                               debrisglsl::floor_shadow_glsl, debrisglsl::piece_look_glsl,
                               debrisglsl::look_of_piece_glsl});
  if (main != debrisglsl::piece_vert_glsl) {
    text.append(debrisglsl::layers_glsl).append(debrisglsl::piece_coverage_glsl);
  }
  return text.append(main);
}

std::array<std::string, kShapeCount> PieceTexts(std::string_view main) {
  std::array<std::string, kShapeCount> texts;
  for (int shape = 0; shape < kShapeCount; ++shape) {
    texts[static_cast<size_t>(shape)] = PieceText(shape, main);
  }
  return texts;
}

}  // namespace

int ShapeProgramIndex(int shape) { return std::clamp(shape, 0, kShapeCount - 1); }

// The reach pass and the piece programs share the reach of a piece.
const DebrisProgramTexts& StandardProgramTexts() {
  static const DebrisProgramTexts texts{
      Assemble({fxglsl::finite_glsl, debrisglsl::hash_glsl, debrisglsl::simulation_frag_glsl}),
      Assemble({debrisglsl::atlas_frag_glsl}),
      Assemble({debrisglsl::piece_reach_glsl, debrisglsl::floor_shadow_glsl,
                debrisglsl::reach_frag_glsl}),
      Assemble({debrisglsl::floor_shadow_glsl, debrisglsl::bin_frag_glsl}),
      Assemble({debrisglsl::picture_frag_glsl}),
      PieceTexts(debrisglsl::piece_vert_glsl),
      PieceTexts(debrisglsl::piece_frag_glsl),
      PieceText(0, debrisglsl::piece_shadow_frag_glsl),
      Assemble({debrisglsl::layers_glsl, debrisglsl::composite_frag_glsl}),
      std::string(debrisglsl::tiles_vert_glsl),
  };
  return texts;
}

bool DebrisPrograms::Ensure(const DebrisProgramTexts& texts) {
  const auto ready = [](const sdk::ShaderProgram& p) { return p.IsReady(); };
  if (simulation.IsReady() && atlas.IsReady() && reach.IsReady() && bin.IsReady() &&
      picture.IsReady() && composite.IsReady() && shadows.IsReady() &&
      std::all_of(pieces.begin(), pieces.end(), ready)) {
    return true;
  }
  if (failed) return false;
  const std::string_view vertex = fxglsl::analysis_fullscreen_vert_glsl;
  bool compiled = simulation.Compile(vertex, texts.simulation) &&
                  atlas.Compile(vertex, texts.atlas) && reach.Compile(vertex, texts.reach) &&
                  bin.Compile(vertex, texts.bin) &&
                  picture.Compile(texts.tilesVertex, texts.picture) &&
                  composite.Compile(texts.tilesVertex, texts.composite) &&
                  shadows.Compile(texts.pieceVertex[0], texts.shadowFragment);
  for (size_t shape = 0; compiled && shape < pieces.size(); ++shape) {
    compiled = pieces[shape].Compile(texts.pieceVertex[shape], texts.pieceFragment[shape]);
  }
  if (!compiled) {
    ReleaseCompiled();
    failed = true;
  }
  return compiled;
}

void DebrisPrograms::ReleaseCompiled() {
  for (sdk::ShaderProgram* program :
       {&simulation, &atlas, &reach, &bin, &picture, &composite, &shadows})
    program->Release();
  for (sdk::ShaderProgram& program : pieces) program.Release();
}

}  // namespace debris
