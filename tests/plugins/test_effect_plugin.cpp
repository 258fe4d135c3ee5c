// A small effect on the FFGL layer alone: it draws the input scaled by Gain,
// with the frame counter in alpha, so tests can see parameters and the clock.
#include "sdk/plugin_definition.h"
#include "sdk/qs_effect.h"

namespace {

class TestEffect final : public ffglqs::Effect {
 public:
  TestEffect() {
    AddParam(ffglqs::ParamRange::Create("Gain", 1.0f, 0.0f, 2.0f));
    AddParam(ffglqs::ParamOption::Create("Mode", {"First", "Second", "Third"}, 1));
    SetFragmentShader(
        "void main()\n"
        "{\n"
        "\tvec4 c = texture( inputTexture, i_uv );\n"
        "\tfragColor = vec4( c.rgb * Gain, float( frame ) / 255.0 );\n"
        "}\n");
  }

  FFResult Render(const ffgl::ProcessOpenGLStruct& frame) override {
    if (frame.numInputTextures == 0 || frame.inputTextures == nullptr ||
        frame.inputTextures[0] == nullptr) {
      return FF_FAIL;
    }
    const ffgl::TextureStruct& input = *frame.inputTextures[0];
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, input.Handle);
    MainShader().Set("inputTexture", 0);
    MainShader().Set("maxUV",
                     static_cast<float>(input.Width) / static_cast<float>(input.HardwareWidth),
                     static_cast<float>(input.Height) / static_cast<float>(input.HardwareHeight));
    Quad().Draw();
    glBindTexture(GL_TEXTURE_2D, 0);
    return FF_SUCCESS;
  }
};

}  // namespace

namespace sdk {

const PluginDefinition& GetPluginDefinition() {
  static const PluginDefinition definition{
      2,
      1,
      "TST1",
      "Test Effect",
      ffgl::kPluginTypeEffect,
      1,
      0,
      "",
      "",
      []() -> std::unique_ptr<CFFGLPlugin> { return std::make_unique<TestEffect>(); }};
  return definition;
}

}  // namespace sdk
