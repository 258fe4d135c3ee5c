#include "sdk/fragment_program.h"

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

std::string BuildFragmentProgram(std::string_view fragmentCode,
                                 const std::vector<std::string>& floatParameterNames) {
  std::string text =
      "#version 410 core\n"
      "out vec4 fragColor;\n"
      "uniform vec2 resolution;\n"
      "uniform float time;\n"
      "uniform float deltaTime;\n"
      "uniform int frame;\n"
      "uniform float bpm;\n"
      "uniform float phase;\n"
      "in vec2 i_uv;\n"
      "uniform sampler2D inputTexture;\n";
  for (const std::string& name : floatParameterNames) {
    text += "uniform float " + name + ";\n";
  }
  text += fragmentCode;
  return text;
}

}  // namespace sdk
