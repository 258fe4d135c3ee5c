#include "framework/framework_programs.h"

#include "framework_glsl.h"

namespace fx {

bool CompileFrameworkProgram(sdk::ShaderProgram& program, std::string_view fragmentText) {
  return program.Compile(fxglsl::analysis_fullscreen_vert_glsl, fragmentText);
}

bool EnsureFirstUseProgram(sdk::ShaderProgram& program, bool& failed,
                           std::string_view fragmentText) {
  if (program.IsReady()) return true;
  if (failed) return false;
  failed = !CompileFrameworkProgram(program, fragmentText);
  return !failed;
}

}  // namespace fx
