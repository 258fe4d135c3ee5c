// What the smoke effect's GPU tests share: the effect's assembled program
// texts as the SDK compiles them, small float textures standing in for the
// framework's fields, and a draw of one program into a float target.
#pragma once

#include <GL/glew.h>

#include <string>
#include <vector>

#include "sdk/shader_program.h"

namespace ruzudazerevo_test {

// Host parameter names in host order: the effect's eleven, then the
// framework's standard block for this effect.
const std::vector<std::string>& HostParameterNames();

// Complete fragment texts (SDK headers included) of the main and pre programs.
std::string MainProgramText();
std::string PreProgramText();
// Complete texts of the puff program's two stages.
std::string PuffVertexText();
std::string PuffFragmentText();
// A stage of a test's own program: the SDK headers, the library and the puff
// functions in front of code, which brings its own main.
std::string PuffStageText(const std::string& code);

// A float texture with nearest filtering, so a test knows exactly which texel
// a lookup reads. rgba holds width * height texels, bottom row first.
GLuint MakeFloatTexture(int width, int height, const std::vector<float>& rgba);

// Every uniform the framework gives the smoke programs, with the values a test
// chooses; parameters not listed keep their defaults.
struct SmokeUniforms {
  float time = 0.0f;
  int width = 320;  // resolution
  int height = 180;
  float amount = 0.7f, size = 0.05f, rise = 0.5f, spread = 0.6f, outline = 0.6f, life = 2.5f,
        keep = 0.7f, volume3D = 0.0f, mix = 1.0f;
  float inertia = 0.0f, scope = 1.0f, maskSource = 0.0f, lumaKey = 0.12f, studio3D = 0.0f;
};

void SetSmokeUniforms(sdk::ShaderProgram& program, const SmokeUniforms& values);

// Draws the program (already current, uniforms set) over a width x height
// float target and returns the texels, bottom row first.
std::vector<float> DrawToFloatTarget(int width, int height);

}  // namespace ruzudazerevo_test
