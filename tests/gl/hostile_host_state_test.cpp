// A host that leaves its GL state however it likes: its input texture
// mipmap-incomplete, nearest-filtered or repeating, sampler objects on the
// units we use, wireframe, pixel buffers, odd alignments and blending. The real plug-in
// must draw the same picture as for a tidy host and give every setting back.
//
// CTest runs this suite under FX_DEMO_CLOCK, so every picture is repeatable.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/gl/picture_check.h"
#include "tests/gl/ruzudazerevo_host_support.h"
#include "tests/gl/shared_gl_context.h"

namespace {

using smoke_host::kFrameInterval;

constexpr int kFrames = 3;
constexpr double kStartTime = 10.0;

smoke_host::Figure StandingFigure() { return smoke_host::Figure{}; }

// What a careless host may have done; `samplers` collects the sampler
// objects it made so the test can delete them.
struct HostHabit {
  const char* name;
  std::function<void(GLuint inputTexture, std::vector<GLuint>& samplers)> apply;
};

void SetTextureParameter(GLuint texture, GLenum name, GLint value) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, name, value);
  glBindTexture(GL_TEXTURE_2D, 0);
}

GLuint HostSampler(GLint filter, GLint wrap, std::vector<GLuint>& samplers) {
  GLuint sampler = 0;
  glGenSamplers(1, &sampler);
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter);
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap);
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap);
  samplers.push_back(sampler);
  return sampler;
}

const std::vector<HostHabit>& HostHabits() {
  static const std::vector<HostHabit> habits = {
      {"mipmap-incomplete input (GL's default minification, no mip levels)",
       [](GLuint texture, std::vector<GLuint>&) {
         SetTextureParameter(texture, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
       }},
      {"nearest-filtered input",
       [](GLuint texture, std::vector<GLuint>&) {
         SetTextureParameter(texture, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
         SetTextureParameter(texture, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
       }},
      {"repeating input",
       [](GLuint texture, std::vector<GLuint>&) {
         SetTextureParameter(texture, GL_TEXTURE_WRAP_S, GL_REPEAT);
         SetTextureParameter(texture, GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT);
       }},
      {"input with its base level above 0",
       [](GLuint texture, std::vector<GLuint>&) {
         SetTextureParameter(texture, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
         SetTextureParameter(texture, GL_TEXTURE_MAX_LEVEL, 0);
         SetTextureParameter(texture, GL_TEXTURE_MIN_LOD, 3);
       }},
      {"host sampler objects on every unit",
       [](GLuint, std::vector<GLuint>& samplers) {
         const GLuint sampler = HostSampler(GL_NEAREST_MIPMAP_NEAREST, GL_REPEAT, samplers);
         for (GLuint unit = 0; unit < 16; ++unit) glBindSampler(unit, sampler);
       }},
      {"wireframe, pixel buffers, odd alignments and switches on",
       [](GLuint, std::vector<GLuint>&) {
         glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
         glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
         glPixelStorei(GL_PACK_ALIGNMENT, 8);
         glEnable(GL_COLOR_LOGIC_OP);
         glLogicOp(GL_XOR);
         glEnable(GL_SCISSOR_TEST);
         glScissor(0, 0, 4, 4);
         glEnable(GL_RASTERIZER_DISCARD);
         glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
       }},
      {"blending on with a function and equation of its own",
       [](GLuint, std::vector<GLuint>&) {
         glEnable(GL_BLEND);
         glBlendEquationSeparate(GL_MAX, GL_FUNC_REVERSE_SUBTRACT);
         glBlendFuncSeparate(GL_ZERO, GL_SRC_COLOR, GL_CONSTANT_ALPHA, GL_ONE);
       }},
  };
  return habits;
}

// Undoes whatever a habit may have set, so the next case starts tidy.
void TidyUp(GLuint texture, std::vector<GLuint>& samplers) {
  SetTextureParameter(texture, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  SetTextureParameter(texture, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  SetTextureParameter(texture, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  SetTextureParameter(texture, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  SetTextureParameter(texture, GL_TEXTURE_MAX_LEVEL, 1000);
  SetTextureParameter(texture, GL_TEXTURE_MIN_LOD, -1000);
  for (GLuint unit = 0; unit < 16; ++unit) glBindSampler(unit, 0);
  glDeleteSamplers(static_cast<GLsizei>(samplers.size()), samplers.data());
  samplers.clear();
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glDisable(GL_COLOR_LOGIC_OP);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_RASTERIZER_DISCARD);
  glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
  glDisable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFunc(GL_ONE, GL_ZERO);
}

// A fresh instance over the standing figure; the last of its frames.
hostkit::FloatImage RenderFresh(smoke_host::SmokeHost& host,
                                const std::function<void()>& beforeEachFrame) {
  const int instance = host.AddInstance({});
  hostkit::FloatImage picture;
  if (instance < 0) return picture;
  for (int frame = 0; frame < kFrames; ++frame) {
    beforeEachFrame();
    picture = host.Render(instance, kStartTime + frame * kFrameInterval);
  }
  return picture;
}

TEST(HostileHostState, HostTextureStateAndHostSettingsDoNotChangeThePicture) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  smoke_host::SmokeHost host;
  ASSERT_TRUE(host.Ready());
  host.SetInput(
      smoke_host::FigurePicture(smoke_host::kWidth, smoke_host::kHeight, StandingFigure()));
  const GLuint input = host.InputTextureId();
  std::vector<GLuint> samplers;

  const hostkit::FloatImage tidy = RenderFresh(host, [] {});
  ASSERT_FALSE(tidy.rgba.empty());
  float coverage = 0.0f;
  for (size_t i = 3; i < tidy.rgba.size(); i += 4) coverage = std::max(coverage, tidy.rgba[i]);
  ASSERT_GT(coverage, 0.5f) << "the tidy picture shows the figure";

  for (const HostHabit& habit : HostHabits()) {
    SCOPED_TRACE(habit.name);
    // The host sets its habit before every frame, as it would between its own draws.
    const hostkit::FloatImage picture = RenderFresh(host, [&] {
      TidyUp(input, samplers);
      habit.apply(input, samplers);
    });
    TidyUp(input, samplers);
    // Identical sampling state and identical work: the same numbers.
    EXPECT_TRUE(
        fxtest::PicturesMatch(picture, tidy, 1e-6f, std::string("host_habit_") + habit.name));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  host.Release();
}

// Every setting a host may have left on comes back as it was.
TEST(HostileHostState, HostSettingsComeBackAfterAFrame) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  smoke_host::SmokeHost host;
  ASSERT_TRUE(host.Ready());
  host.SetInput(
      smoke_host::FigurePicture(smoke_host::kWidth, smoke_host::kHeight, StandingFigure()));
  const int instance = host.AddInstance({{"Render_Scale", 3.0f}});  // the blit runs too
  ASSERT_GE(instance, 0);

  GLuint samplers[2] = {};
  glGenSamplers(2, samplers);
  GLuint pixelBuffers[2] = {};
  glGenBuffers(2, pixelBuffers);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, pixelBuffers[0]);
  glBufferData(GL_PIXEL_UNPACK_BUFFER, 16, nullptr, GL_STREAM_DRAW);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, pixelBuffers[1]);
  glBufferData(GL_PIXEL_PACK_BUFFER, 16, nullptr, GL_STREAM_READ);
  glBindSampler(0, samplers[0]);
  glBindSampler(13, samplers[1]);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 8);
  glEnable(GL_RASTERIZER_DISCARD);
  glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
  glEnable(GL_BLEND);
  glBlendEquationSeparate(GL_FUNC_SUBTRACT, GL_MIN);
  glBlendFuncSeparate(GL_DST_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA_SATURATE, GL_ZERO);
  glActiveTexture(GL_TEXTURE13);

  // Draw binds the host framebuffer and sets the host viewport. The first
  // test shows the picture is unchanged under these settings.
  ASSERT_TRUE(host.SetTime(instance, kStartTime));
  ASSERT_EQ(host.Draw(instance), ffgl::kSuccess);

  GLint value = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
  EXPECT_EQ(value, GL_TEXTURE13);
  glGetIntegerv(GL_SAMPLER_BINDING, &value);
  EXPECT_EQ(static_cast<GLuint>(value), samplers[1]);
  glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(GL_SAMPLER_BINDING, &value);
  EXPECT_EQ(static_cast<GLuint>(value), samplers[0]);
  glActiveTexture(GL_TEXTURE1);
  glGetIntegerv(GL_SAMPLER_BINDING, &value);
  EXPECT_EQ(value, 0);
  GLint polygonMode[2] = {};
  glGetIntegerv(GL_POLYGON_MODE, polygonMode);
  EXPECT_EQ(polygonMode[0], GL_LINE);
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
  EXPECT_EQ(value, 1);
  glGetIntegerv(GL_PACK_ALIGNMENT, &value);
  EXPECT_EQ(value, 8);
  glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &value);
  EXPECT_EQ(static_cast<GLuint>(value), pixelBuffers[0]);
  glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &value);
  EXPECT_EQ(static_cast<GLuint>(value), pixelBuffers[1]);
  EXPECT_TRUE(glIsEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE));
  EXPECT_TRUE(glIsEnabled(GL_RASTERIZER_DISCARD));
  // The puffs blend into their layer; the host's blending comes back whole.
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  const std::pair<GLenum, GLint> blendState[] = {{GL_BLEND_EQUATION_RGB, GL_FUNC_SUBTRACT},
                                                 {GL_BLEND_EQUATION_ALPHA, GL_MIN},
                                                 {GL_BLEND_SRC_RGB, GL_DST_COLOR},
                                                 {GL_BLEND_DST_RGB, GL_ONE_MINUS_SRC_COLOR},
                                                 {GL_BLEND_SRC_ALPHA, GL_SRC_ALPHA_SATURATE},
                                                 {GL_BLEND_DST_ALPHA, GL_ZERO}};
  for (const auto& [name, expected] : blendState) {
    glGetIntegerv(name, &value);
    EXPECT_EQ(value, expected) << "blend setting 0x" << std::hex << name;
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_RASTERIZER_DISCARD);
  glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
  glDisable(GL_BLEND);
  glBlendEquation(GL_FUNC_ADD);
  glBlendFunc(GL_ONE, GL_ZERO);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glBindSampler(0, 0);
  glBindSampler(13, 0);
  glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  glDeleteBuffers(2, pixelBuffers);
  glDeleteSamplers(2, samplers);
  host.Release();
}

}  // namespace
