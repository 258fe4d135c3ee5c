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

// "#version 410 core", the standard uniforms and one "uniform float <name>;"
// per host parameter in host order, then the fragment code.
std::string BuildFragmentProgram(std::string_view fragmentCode,
                                 const std::vector<std::string>& floatParameterNames);

}  // namespace sdk
