// The standard front of every effect program: the effect vertex shader and the
// headers put before an effect's fragment code.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sdk {

// Passes vUV * maxUV on as i_uv, so i_uv addresses the input texture and
// i_uv / maxUV the picture.
extern const std::string_view kEffectVertexShader;

// "#version 410 core", the fragment output and the input coordinate, the
// standard uniforms and one "uniform float <name>;" per host parameter in host
// order, then the fragment code.
std::string BuildFragmentProgram(std::string_view fragmentCode,
                                 const std::vector<std::string>& floatParameterNames);

// The same for a stage of a program an effect draws itself (vertex or
// fragment), without the fragment declarations: the stage declares its own
// inputs and outputs.
std::string BuildStageProgram(std::string_view stageCode,
                              const std::vector<std::string>& floatParameterNames);

}  // namespace sdk
