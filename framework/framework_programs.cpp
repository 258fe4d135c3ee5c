#include "framework/framework_programs.h"

#include <string>

#include "sdk_glsl.h"

namespace fx {

bool CompileFrameworkProgram(sdk::ShaderProgram& program, std::string_view fragmentText) {
  return program.Compile(sdkglsl::fullscreen_vert_glsl, fragmentText);
}

bool CompileFrameworkProgramVariant(sdk::ShaderProgram& program, std::string_view fragmentText,
                                    std::string_view name) {
  const size_t afterVersion = fragmentText.find('\n') + 1;
  std::string text(fragmentText.substr(0, afterVersion));
  text.append("#define ").append(name).append("\n").append(fragmentText.substr(afterVersion));
  return CompileFrameworkProgram(program, text);
}

bool EnsureFirstUseProgram(sdk::ShaderProgram& program, bool& failed,
                           std::string_view fragmentText) {
  if (program.IsReady()) return true;
  if (failed) return false;
  failed = !CompileFrameworkProgram(program, fragmentText);
  return !failed;
}

}  // namespace fx
