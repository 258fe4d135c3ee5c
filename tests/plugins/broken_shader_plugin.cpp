// An effect whose main program does not compile: instantiation must fail
// with the compiler's message on standard output and nothing in the host's log.
#include "sdk/plugin_definition.h"
#include "sdk/qs_effect.h"

namespace {

class BrokenShaderEffect final : public ffglqs::Effect {
 public:
  BrokenShaderEffect() { SetFragmentShader("void main() { fragColor = vec4(undeclared); }\n"); }
  FFResult Render(const ffgl::ProcessOpenGLStruct&) override { return FF_SUCCESS; }
};

}  // namespace

namespace sdk {

const PluginDefinition& GetPluginDefinition() {
  static const PluginDefinition definition{
      2,
      1,
      "TST3",
      "Broken Shader",
      ffgl::kPluginTypeEffect,
      1,
      0,
      "",
      "",
      []() -> std::unique_ptr<CFFGLPlugin> { return std::make_unique<BrokenShaderEffect>(); }};
  return definition;
}

}  // namespace sdk
