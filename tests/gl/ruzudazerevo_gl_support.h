// What the smoke effect's GPU tests share: the program texts the effect
// object itself assembles (its BuildEffect and its puff pass), float textures
// made the framework's way standing in for the fields, and one pass drawn
// through the framework's pass drawing into a float target.
#pragma once

#include <GL/glew.h>

#include <functional>
#include <string>
#include <vector>

#include "effects/ruzudazerevo/smoke_code.h"
#include "effects/ruzudazerevo/smoke_layer.h"
#include "sdk/pass_drawing.h"
#include "sdk/shader_program.h"

namespace ruzudazerevo_test {

// Complete fragment texts (SDK headers included) of the main and pre programs,
// as BuildEffect assembled them for the effect.
std::string MainProgramText();
std::string PreProgramText();
// Complete texts of the puff pass's stages, as the effect compiles them: the
// cell pass's fragment stage and the puff quads' two stages.
std::string PuffCellsText(ruzudazerevo::PuffCells cells);
std::string PuffVertexText();
std::string PuffFragmentText();
ruzudazerevo::PuffPassTexts PuffPassTexts();
// A fragment stage of a test's own program: the SDK's fragment headers, the
// library and the puff functions in front of code, which brings its own main.
std::string PuffStageText(const std::string& code);

// A float texture with nearest filtering, so a test knows exactly which texel
// a lookup reads. rgba holds width * height texels, bottom row first.
GLuint MakeFloatTexture(int width, int height, const std::vector<float>& rgba);

// Every uniform the framework gives the smoke programs, with the values a test
// chooses; parameters not listed keep their defaults.
struct SmokeUniforms {
  float time = 0.0f;  // also sent split into whole seconds and a fraction
  int width = 320;    // resolution
  int height = 180;
  float amount = 0.7f, size = 0.05f, rise = 0.5f, spread = 0.6f, outline = 0.6f, life = 2.5f,
        keep = 0.7f, volume3D = 0.0f, mix = 1.0f;
  float inertia = 0.0f, scope = 1.0f, maskSource = 0.0f, lumaKey = 0.12f, studio3D = 0.0f;
};

// The uniforms, with the samplers of the input and the fields on their units
// of the framework's table.
void SetSmokeUniforms(sdk::ShaderProgram& program, const SmokeUniforms& values);

// One pass of `program` over a width x height float target, drawn as the
// framework draws its passes: `inputs` on their units (textures bound
// elsewhere stay as they are), then setUniforms. Returns the texels, bottom
// row first.
std::vector<float> DrawToFloatTarget(sdk::ShaderProgram& program, int width, int height,
                                     const std::vector<sdk::PassInput>& inputs,
                                     const std::function<void(sdk::ShaderProgram&)>& setUniforms);

}  // namespace ruzudazerevo_test
