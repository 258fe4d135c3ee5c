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

std::array<std::string, kShapeCount> RenderTexts() {
  std::array<std::string, kShapeCount> texts;
  for (int shape = 0; shape < kShapeCount; ++shape) {
    const std::string define = "#define SHAPE " + std::to_string(shape) + "\n";
    texts[static_cast<size_t>(shape)] =
        Assemble({define, debrisglsl::hash_glsl, debrisglsl::piece_reach_glsl,
                  debrisglsl::floor_shadow_glsl, debrisglsl::render_frag_glsl});
  }
  return texts;
}

}  // namespace

int ShapeProgramIndex(int shape) { return std::clamp(shape, 0, kShapeCount - 1); }

// The reach pass and the render share the reach of a piece.
const DebrisProgramTexts& StandardProgramTexts() {
  static const DebrisProgramTexts texts{
      Assemble({debrisglsl::hash_glsl, debrisglsl::simulation_frag_glsl}),
      Assemble({debrisglsl::atlas_frag_glsl}),
      Assemble({debrisglsl::piece_reach_glsl, debrisglsl::floor_shadow_glsl,
                debrisglsl::reach_frag_glsl}),
      Assemble({debrisglsl::floor_shadow_glsl, debrisglsl::bin_frag_glsl}),
      Assemble({debrisglsl::picture_frag_glsl}),
      RenderTexts(),
      std::string(debrisglsl::tiles_vert_glsl),
  };
  return texts;
}

bool DebrisPrograms::Ensure(const DebrisProgramTexts& texts) {
  const auto ready = [](const sdk::ShaderProgram& p) { return p.IsReady(); };
  if (simulation.IsReady() && atlas.IsReady() && reach.IsReady() && bin.IsReady() &&
      picture.IsReady() && std::all_of(render.begin(), render.end(), ready)) {
    return true;
  }
  if (failed) return false;
  const std::string_view vertex = fxglsl::analysis_fullscreen_vert_glsl;
  bool compiled = simulation.Compile(vertex, texts.simulation) &&
                  atlas.Compile(vertex, texts.atlas) && reach.Compile(vertex, texts.reach) &&
                  bin.Compile(vertex, texts.bin) && picture.Compile(vertex, texts.picture);
  for (size_t shape = 0; compiled && shape < render.size(); ++shape) {
    compiled = render[shape].Compile(texts.renderVertex, texts.render[shape]);
  }
  if (!compiled) {
    Release();
    failed = true;
  }
  return compiled;
}

void DebrisPrograms::Release() {
  for (sdk::ShaderProgram* program : {&simulation, &atlas, &reach, &bin, &picture})
    program->Release();
  for (sdk::ShaderProgram& program : render) program.Release();
  failed = false;
}

}  // namespace debris
