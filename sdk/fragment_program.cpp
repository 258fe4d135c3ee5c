/*
 * Assembles GLSL source by plain concatenation: a version line, a shared block of uniform
 * declarations, then the effect's own code. Both builders take that block from one helper, so the
 * stages of a program declare each uniform with the same type, which linking requires. The text is
 * not parsed here; a bad name or body shows up only at compilation.
 */
#include "sdk/fragment_program.h"

#include "sdk/frame_clock.h"

namespace sdk {

const std::string_view kEffectVertexShader =
    "#version 410 core\n"
    "uniform vec2 maxUV;\n"
    "layout( location = 0 ) in vec4 vPosition;\n"
    "layout( location = 1 ) in vec2 vUV;\n"
    "out vec2 i_uv;\n"
    "void main()\n"
    "{\n"
    "\tgl_Position = vPosition;\n"
    "\ti_uv = vUV * maxUV;\n"
    "}\n";

namespace {

// The uniforms every effect program may read: the default uniforms, the input
// and one float per host parameter.
std::string HostUniforms(const std::vector<std::string>& floatParameterNames) {
  // to_string turns the integer 4096 into "4096" and the ".0" after it completes a float literal,
  // so the shader constant follows the clock's period.
  std::string text =
      "uniform vec2 resolution;\n"
      "const float timePeriod = " +
      std::to_string(FrameClock::kTimePeriodSeconds) +
      ".0;\n"
      "uniform float time;\n"
      "uniform int timeSeconds;\n"
      "uniform float timeFraction;\n"
      "uniform float deltaTime;\n"
      "uniform int frame;\n"
      "uniform float bpm;\n"
      "uniform float phase;\n"
      "uniform sampler2D inputTexture;\n";
  for (const std::string& name : floatParameterNames) {
    text += "uniform float " + name + ";\n";
  }
  return text;
}

}  // namespace

std::string BuildFragmentProgram(std::string_view fragmentCode,
                                 const std::vector<std::string>& floatParameterNames) {
  std::string text =
      "#version 410 core\n"
      "out vec4 fragColor;\n"
      "in vec2 i_uv;\n";
  text += HostUniforms(floatParameterNames);
  text += fragmentCode;
  return text;
}

std::string BuildStageProgram(std::string_view stageCode,
                              const std::vector<std::string>& floatParameterNames) {
  // GLSL wants the version line before any declaration, so the stage code must not bring its own.
  std::string text = "#version 410 core\n";
  text += HostUniforms(floatParameterNames);
  text += stageCode;
  return text;
}

}  // namespace sdk
