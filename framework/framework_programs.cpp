#include "framework/framework_programs.h"

#include <string>

#include "sdk/glsl_definitions.h"
#include "sdk_glsl.h"

namespace fx {

bool CompileFrameworkProgram(sdk::ShaderProgram& program, std::string_view fragmentText) {
  return program.Compile(sdkglsl::fullscreen_vert_glsl, fragmentText);
}

bool CompileFrameworkProgramVariant(sdk::ShaderProgram& program, std::string_view fragmentText,
                                    std::string_view name) {
  return CompileFrameworkProgram(program,
                                 sdk::GlslDefinitions().Define(name).PlacedIn(fragmentText));
}

bool EnsureFirstUseProgram(sdk::ShaderProgram& program, bool& failed,
                           std::string_view fragmentText) {
  if (program.IsReady()) return true;
  if (failed) return false;
  failed = !CompileFrameworkProgram(program, fragmentText);
  return !failed;
}

}  // namespace fx
