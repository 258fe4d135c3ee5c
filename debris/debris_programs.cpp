/*
 * Joins shared GLSL parts into the source text of the debris programs and compiles those programs
 * as one group. The standard texts are assembled once; Ensure() compiles from them, or from the
 * texts its caller passes, and ends with either all programs ready or all released and `failed`
 * set. Text building and program lookup both bring a shape into range through ShapeProgramIndex(),
 * so they agree on which program a shape uses.
 */
#include "debris/debris_programs.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include "debris_glsl.h"
#include "sdk_glsl.h"

namespace debris {

namespace {

// A program's text: the version, the shared definitions, then the parts.
std::string Assemble(std::string_view definitions, std::initializer_list<std::string_view> parts) {
  // GLSL accepts nothing but comments and white space ahead of #version, so the definitions can
  // only come after it.
  std::string text = "#version 410 core\n";
  text.append(definitions);
  for (std::string_view part : parts) text.append(part);
  return text;
}

std::string Assemble(std::initializer_list<std::string_view> parts) {
  return Assemble(DebrisDefinitions(), parts);
}

// Both stages of a piece program see the piece's look; `rest` follows it.
std::string PieceText(int shape, std::initializer_list<std::string_view> rest) {
  // The order of the parts matters, since GLSL needs a name declared before it is used; `rest` may
  // therefore use anything these parts declare.
  std::string text =
      Assemble(PieceDefinitions(ShapeProgramIndex(shape)),
               {debrisglsl::hash_glsl, debrisglsl::piece_reach_glsl, debrisglsl::floor_shadow_glsl,
                debrisglsl::piece_look_glsl, debrisglsl::look_of_piece_glsl});
  for (std::string_view part : rest) text.append(part);
  return text;
}

template <typename TextOfShape>
std::array<std::string, kShapeCount> ByShape(TextOfShape textOf) {
  std::array<std::string, kShapeCount> texts;
  for (int shape = 0; shape < kShapeCount; ++shape)
    texts[static_cast<size_t>(shape)] = textOf(shape);
  return texts;
}

}  // namespace

// With nine shapes the result lies in 0 to 8: a shape of 12 gives 8, the pixel program, and -1
// gives 0.
int ShapeProgramIndex(int shape) { return std::clamp(shape, 0, kShapeCount - 1); }

std::string PieceFragmentText(int shape, std::string_view main) {
  return PieceText(shape, {debrisglsl::layers_glsl, debrisglsl::piece_coverage_glsl, main});
}

// The reach pass and the piece programs share the reach of a piece.
const DebrisProgramTexts& StandardProgramTexts() {
  // These entries fill the struct by position, in the order its fields are declared. Most are
  // plain strings, so two swapped entries would still compile as C++.
  static const DebrisProgramTexts texts{
      Assemble({sdkglsl::finite_glsl, debrisglsl::hash_glsl, debrisglsl::simulation_frag_glsl}),
      Assemble({debrisglsl::atlas_frag_glsl}),
      Assemble({debrisglsl::piece_reach_glsl, debrisglsl::floor_shadow_glsl,
                debrisglsl::reach_frag_glsl}),
      Assemble({debrisglsl::floor_shadow_glsl, debrisglsl::bin_frag_glsl}),
      Assemble({debrisglsl::picture_frag_glsl}),
      ByShape([](int shape) { return PieceText(shape, {debrisglsl::piece_vert_glsl}); }),
      ByShape([](int shape) { return PieceFragmentText(shape, debrisglsl::piece_frag_glsl); }),
      PieceFragmentText(kShapeFragment, debrisglsl::piece_shadow_frag_glsl),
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
  // Without this return, a text that fails would be compiled again on every call. Release() clears
  // the flag.
  if (failed) return false;
  const std::string_view vertex = sdkglsl::fullscreen_vert_glsl;
  // The chain stops at the first failure, and `compiled` then keeps the loop over the shapes from
  // starting.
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
