/*
 * Builds fragment shaders around a shared piece of GLSL and compiles them with the full-screen
 * vertex shader, at once or on first use.
 */
#include "framework/framework_programs.h"

#include <string>

#include "sdk/glsl_definitions.h"
#include "sdk_glsl.h"

namespace fx {

std::string FrameworkFragmentText(std::string_view fragmentText, std::string_view variant) {
  // The first line stays in front because GLSL wants #version before other code. Without a
  // newline, npos + 1 wraps to 0 and the shared piece comes first.
  const size_t afterVersion = fragmentText.find('\n') + 1;
  std::string text(fragmentText.substr(0, afterVersion));
  text.append(sdkglsl::finite_glsl).append(fragmentText.substr(afterVersion));
  return variant.empty() ? text : sdk::GlslDefinitions().Define(variant).PlacedIn(text);
}

bool CompileFrameworkProgram(sdk::ShaderProgram& program, std::string_view fragmentText) {
  return program.Compile(sdkglsl::fullscreen_vert_glsl, FrameworkFragmentText(fragmentText, {}));
}

bool CompileFrameworkProgramVariant(sdk::ShaderProgram& program, std::string_view fragmentText,
                                    std::string_view name) {
  return program.Compile(sdkglsl::fullscreen_vert_glsl, FrameworkFragmentText(fragmentText, name));
}

bool EnsureFirstUseProgram(sdk::ShaderProgram& program, bool& failed,
                           std::string_view fragmentText) {
  if (program.IsReady()) return true;
  if (failed) return false;
  // The failure is remembered, so later calls return false without compiling again.
  failed = !CompileFrameworkProgram(program, fragmentText);
  return !failed;
}

}  // namespace fx
