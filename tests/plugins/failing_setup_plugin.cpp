// An effect whose GL set-up hook fails; its teardown hook says that it ran, so
// a test can see that the failed instantiation was cleaned up.
#include <cstdio>

#include "sdk/plugin_definition.h"
#include "sdk/qs_effect.h"

namespace {

class FailingSetupEffect final : public ffglqs::Effect {
 public:
  FailingSetupEffect() { SetFragmentShader("void main() { fragColor = vec4(1.0); }\n"); }
  FFResult Init() override { return FF_FAIL; }
  FFResult Render(const ffgl::ProcessOpenGLStruct&) override { return FF_SUCCESS; }
  void Clean() override {
    std::fputs("teardown ran\n", stdout);
    std::fflush(stdout);
  }
};

}  // namespace

namespace sdk {

const PluginDefinition& GetPluginDefinition() {
  static const PluginDefinition definition{
      2,
      1,
      "TST2",
      "Failing Setup",
      ffgl::kPluginTypeEffect,
      1,
      0,
      "",
      "",
      []() -> std::unique_ptr<CFFGLPlugin> { return std::make_unique<FailingSetupEffect>(); }};
  return definition;
}

}  // namespace sdk
