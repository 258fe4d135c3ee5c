/*
 * Gives GPU tests the smoke effect's own shader texts, sets the smoke programs' uniforms and reads
 * a drawn pass back as floats. The text functions all draw on one shared effect object, so they
 * agree with each other within a test run. A test compiles such a text, then passes its program to
 * DrawToFloatTarget, usually with SetSmokeUniforms called from the setUniforms callback. Making
 * textures, setting uniforms and drawing need a current GL context; the texts do not.
 */
#include "tests/gl/ruzudazerevo_gl_support.h"

#include <gtest/gtest.h>

#include <cmath>

#include "effects/ruzudazerevo/dode_ruzudazerevo.h"
#include "effects/ruzudazerevo/smoke_code.h"
#include "framework/texture_units.h"
#include "sdk/fullscreen_quad.h"
#include "sdk/gl_helpers.h"
#include "sdk/render_target.h"

namespace ruzudazerevo_test {
namespace {

// The effect object as the host's factory makes it; its constructor makes no
// GL call and runs BuildEffect, so its texts are the ones the plug-in compiles.
const DODE_Ruzudazerevo& Effect() {
  // Built on the first call and then kept for the whole run; it is const, so no test can change
  // the texts another one gets.
  static const DODE_Ruzudazerevo effect;
  return effect;
}

}  // namespace

std::string MainProgramText() { return Effect().MainFragmentProgram(); }

std::string PreProgramText() { return Effect().BuildFragmentProgram(Effect().Options().preSource); }

std::string PuffCellsText(ruzudazerevo::PuffCells cells) {
  return Effect().BuildStageProgram(ruzudazerevo::PuffCellsCode(cells));
}

std::string PuffVertexText() { return Effect().BuildStageProgram(ruzudazerevo::PuffVertexCode()); }

ruzudazerevo::PuffPassTexts PuffPassTexts() {
  // The order is vertex, fragment, cells in place, cells from the table. The entries are all
  // strings, so two swapped ones would still compile.
  return {PuffVertexText(), PuffFragmentText(), PuffCellsText(ruzudazerevo::PuffCells::kInPlace),
          PuffCellsText(ruzudazerevo::PuffCells::kFromTable)};
}

std::string PuffFragmentText() {
  return Effect().BuildStageProgram(ruzudazerevo::PuffFragmentCode());
}

std::string PuffStageText(const std::string& code) {
  return Effect().BuildFragmentProgram(ruzudazerevo::PuffStageCode(code));
}

GLuint MakeFloatTexture(int width, int height, const std::vector<float>& rgba) {
  // Only the pointer is passed on, so rgba must hold at least width * height * 4 floats.
  return sdk::CreateSampledTexture(width, height, GL_RGBA32F, GL_RGBA, GL_FLOAT, rgba.data(),
                                   GL_NEAREST);
}

void SetSmokeUniforms(sdk::ShaderProgram& program, const SmokeUniforms& v) {
  program.Set("time", v.time);
  // floor, not a cast, keeps the fraction in [0, 1) for negative times too: 2.75 splits into 2 and
  // 0.75, -0.25 into -1 and 0.75.
  const float seconds = std::floor(v.time);
  program.Set("timeSeconds", static_cast<int>(seconds));
  program.Set("timeFraction", v.time - seconds);
  program.Set("resolution", static_cast<float>(v.width), static_cast<float>(v.height));
  program.Set("maxUV", 1.0f, 1.0f);
  // One texel of a 480 x 270 field, whatever resolution the test chose.
  program.Set("fieldTexel", 1.0f / 480.0f, 1.0f / 270.0f);
  for (const fx::SamplerUnit& input :
       {fx::units::kInput, fx::units::kMaskField, fx::units::kMotionField, fx::units::kPhysField}) {
    // A sampler uniform holds a texture unit, not a texture id; binding the textures is left to
    // the caller.
    program.Set(input.sampler, static_cast<int>(input.unit));
  }
  program.Set("Amount", v.amount);
  program.Set("Size", v.size);
  program.Set("Rise", v.rise);
  program.Set("Spread", v.spread);
  program.Set("Outline", v.outline);
  program.Set("Life", v.life);
  program.Set("Keep", v.keep);
  program.Set("Motion_Sens", 0.6f);
  program.Set("Motion_Decay", 0.94f);
  program.Set("Volume_3D", v.volume3D);
  program.Set("Mix", v.mix);
  program.Set("Studio_3D", v.studio3D);
  program.Set("Inertia", v.inertia);
  program.Set("Scope", v.scope);
  program.Set("Mask_Source", v.maskSource);
  program.Set("Luma_Key", v.lumaKey);
}

std::vector<float> DrawToFloatTarget(sdk::ShaderProgram& program, int width, int height,
                                     const std::vector<sdk::PassInput>& inputs,
                                     const std::function<void(sdk::ShaderProgram&)>& setUniforms) {
  // Sized before anything can fail, so a caller can index the result even when the target could
  // not be made; it then reads zeros.
  std::vector<float> texels(static_cast<size_t>(width) * height * 4, 0.0f);
  sdk::FullscreenQuad quad;
  sdk::RenderTarget target;
  if (!quad.Initialise() || !target.Create(width, height, GL_RGBA32F)) {
    ADD_FAILURE() << "cannot make the quad or a " << width << " x " << height << " RGBA32F target";
  } else {
    sdk::DrawPassWith(quad, program, target, inputs, setUniforms);
    sdk::ScopedFramebufferBinding binding(target.FramebufferId());
    glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, texels.data());
  }
  target.Release();
  quad.Release();
  // glGetError reports errors recorded earlier as well, so one left behind by the test's own setup
  // also fails here.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  return texels;
}

}  // namespace ruzudazerevo_test
