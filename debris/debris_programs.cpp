#include "debris/debris_programs.h"

#include <initializer_list>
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

}  // namespace

// The bin pass and the render share the reach of a piece.
const DebrisProgramTexts& StandardProgramTexts() {
  static const DebrisProgramTexts texts{
      Assemble({debrisglsl::hash_glsl, debrisglsl::simulation_frag_glsl}),
      Assemble({debrisglsl::atlas_frag_glsl}),
      Assemble({debrisglsl::piece_reach_glsl, debrisglsl::bin_frag_glsl}),
      Assemble({debrisglsl::picture_frag_glsl}),
      Assemble({debrisglsl::hash_glsl, debrisglsl::piece_reach_glsl, debrisglsl::render_frag_glsl}),
      std::string(debrisglsl::tiles_vert_glsl),
  };
  return texts;
}

bool DebrisPrograms::Ensure(const DebrisProgramTexts& texts) {
  if (simulation.IsReady() && atlas.IsReady() && bin.IsReady() && picture.IsReady() &&
      render.IsReady()) {
    return true;
  }
  if (failed) return false;
  const std::string_view vertex = fxglsl::analysis_fullscreen_vert_glsl;
  const bool compiled = simulation.Compile(vertex, texts.simulation) &&
                        atlas.Compile(vertex, texts.atlas) && bin.Compile(vertex, texts.bin) &&
                        picture.Compile(vertex, texts.picture) &&
                        render.Compile(texts.renderVertex, texts.render);
  if (!compiled) {
    Release();
    failed = true;
  }
  return compiled;
}

void DebrisPrograms::Release() {
  for (sdk::ShaderProgram* program : {&simulation, &atlas, &bin, &picture, &render}) {
    program->Release();
  }
  failed = false;
}

}  // namespace debris
