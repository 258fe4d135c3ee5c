#include "tests/gl/ruzudazerevo_gl_support.h"

#include <gtest/gtest.h>

#include "effects/ruzudazerevo/smoke_code.h"
#include "framework/shader_assembly.h"
#include "sdk/fragment_program.h"
#include "sdk/fullscreen_quad.h"
#include "sdk/render_target.h"
#include "sdk/scoped_bindings.h"

namespace ruzudazerevo_test {

const std::vector<std::string>& HostParameterNames() {
  static const std::vector<std::string> names = {
      "Amount", "Size",        "Rise",         "Spread",      "Outline",     "Life",
      "Keep",   "Motion_Sens", "Motion_Decay", "Volume_3D",   "Mix",         "Studio_3D",
      "Debris", "Collide",     "Ground",       "Material",    "Edge_Smooth", "Inertia",
      "Scope",  "Mask_Source", "Luma_Key",     "Render_Scale"};
  return names;
}

std::string MainProgramText() {
  const std::string code = ruzudazerevo::SmokeEffectCode();
  // The switches the framework derives for this effect: it refers to the body
  // velocity itself, asks for the 3D look, declares Motion_Sens and has no brand.
  const fx::ShaderSwitches switches{fx::WantsGenericInertia(code), true, false, false};
  return sdk::BuildFragmentProgram(fx::BuildMainFragmentCode(code, switches), HostParameterNames());
}

std::string PreProgramText() {
  return sdk::BuildFragmentProgram(fx::BuildPreSource(ruzudazerevo::SmokeEffectCode()),
                                   HostParameterNames());
}

std::string PuffVertexText() {
  return sdk::BuildFragmentProgram(ruzudazerevo::PuffVertexCode(), HostParameterNames());
}

std::string PuffFragmentText() {
  return sdk::BuildFragmentProgram(ruzudazerevo::PuffFragmentCode(), HostParameterNames());
}

std::string PuffStageText(const std::string& code) {
  return sdk::BuildFragmentProgram(ruzudazerevo::PuffStageCode(code), HostParameterNames());
}

GLuint MakeFloatTexture(int width, int height, const std::vector<float>& rgba) {
  GLint lastTexture = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, rgba.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(lastTexture));
  return texture;
}

void SetSmokeUniforms(sdk::ShaderProgram& program, const SmokeUniforms& v) {
  program.Set("time", v.time);
  program.Set("resolution", static_cast<float>(v.width), static_cast<float>(v.height));
  program.Set("maxUV", 1.0f, 1.0f);
  program.Set("fieldTexel", 1.0f / 480.0f, 1.0f / 270.0f);
  program.Set("inputTexture", 0);
  program.Set("maskField", 1);
  program.Set("motionField", 3);
  program.Set("physField", 5);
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

std::vector<float> DrawToFloatTarget(int width, int height) {
  std::vector<float> texels(static_cast<size_t>(width) * height * 4, 0.0f);
  sdk::FullscreenQuad quad;
  sdk::RenderTarget target;
  if (!quad.Initialise() || !target.Create(width, height, GL_RGBA32F)) {
    ADD_FAILURE() << "cannot make the quad or a " << width << " x " << height << " RGBA32F target";
  } else {
    sdk::ScopedFramebufferBinding binding(target.FramebufferId());
    sdk::ScopedViewport viewport;
    glViewport(0, 0, width, height);
    quad.Draw();
    glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, texels.data());
  }
  target.Release();
  quad.Release();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  return texels;
}

}  // namespace ruzudazerevo_test
