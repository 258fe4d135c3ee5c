// The fields on a driver that accepts no stencil format: the blurs and the
// physics draw their plain passes, the full program over every texel, and
// every field keeps the bits the tiled passes give, frame after frame of a
// moving subject; the host's stencil state is left alone.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "fields/tile_stencil.h"
#include "sdk/render_target.h"
#include "tests/gl/fields_test_support.h"
#include "tests/gl/shared_gl_context.h"

namespace fxtest {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 90;
constexpr int kFrames = 10;

// A textured disc that moves to the right by 3 pixels a frame.
hostkit::Image MovingDisc(int frame) {
  const float centreX = 50.0f + 3.0f * static_cast<float>(frame);
  return MakePicture(kWidth, kHeight, [&](int x, int y) {
    const float dx = static_cast<float>(x) + 0.5f - centreX;
    const float dy = static_cast<float>(y) + 0.5f - 45.0f;
    const float coverage = std::fmin(std::fmax(20.5f - std::sqrt(dx * dx + dy * dy), 0.0f), 1.0f);
    const float grey = 0.5f + 0.4f * std::sin(dx * 0.7f) * std::cos(dy * 0.5f);
    return Rgba{grey * coverage, grey * coverage, grey * coverage, coverage};
  });
}

bool SameBits(const TexturePicture& a, const TexturePicture& b) {
  return a.width == b.width && a.height == b.height && a.rgba.size() == b.rgba.size() &&
         std::memcmp(a.rgba.data(), b.rgba.data(), a.rgba.size() * sizeof(float)) == 0;
}

// The driver refuses the stencil while the object lives.
class EveryStencilFormatRefused {
 public:
  EveryStencilFormatRefused() { fields::TileStencil::SetEveryFormatRefused(true); }
  ~EveryStencilFormatRefused() { fields::TileStencil::SetEveryFormatRefused(false); }
  EveryStencilFormatRefused(const EveryStencilFormatRefused&) = delete;
  EveryStencilFormatRefused& operator=(const EveryStencilFormatRefused&) = delete;
};

TEST(FieldsPlainPasses, ARefusedStencilFailsCleanly) {
  ASSERT_TRUE(UseSharedGLContext());
  sdk::RenderTarget target;
  ASSERT_TRUE(target.Create(48, 32, GL_RGBA16F));
  {
    EveryStencilFormatRefused refused;
    fields::TileStencil stencil;
    EXPECT_FALSE(stencil.Create({&target}));
    EXPECT_FALSE(stencil.Exists());
  }
  GLint attached = -1;
  glBindFramebuffer(GL_FRAMEBUFFER, target.FramebufferId());
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT,
                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &attached);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  EXPECT_EQ(attached, GL_NONE);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  target.Release();
}

TEST(FieldsPlainPasses, WithoutAStencilTheFieldsKeepTheTiledBits) {
  ProbeHost tiled(MotionParams::kOwn, kWidth, kHeight);
  ASSERT_TRUE(tiled.Ready());
  std::unique_ptr<ProbeHost> plain;
  for (int frame = 0; frame < kFrames; ++frame) {
    SCOPED_TRACE(frame);
    const hostkit::Image picture = MovingDisc(frame);
    const double hostTime = frame / 60.0;
    ASSERT_EQ(tiled.Frame(picture, hostTime), FF_SUCCESS);
    {
      // The fields' targets are made on the first frame; every frame runs
      // refused, so that no frame could remake them with a stencil.
      EveryStencilFormatRefused refused;
      if (!plain) {
        plain = std::make_unique<ProbeHost>(MotionParams::kOwn, kWidth, kHeight);
        ASSERT_TRUE(plain->Ready());
      }
      // A host stencil state the plain passes must leave as they find it.
      glEnable(GL_STENCIL_TEST);
      glStencilFunc(GL_LEQUAL, 0, 0x0f);
      glStencilOp(GL_KEEP, GL_INCR, GL_DECR);
      ASSERT_EQ(plain->Frame(picture, hostTime), FF_SUCCESS);
      GLint func = 0, valueMask = 0, passOp = 0;
      glGetIntegerv(GL_STENCIL_FUNC, &func);
      glGetIntegerv(GL_STENCIL_VALUE_MASK, &valueMask);
      glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &passOp);
      EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
      EXPECT_EQ(func, GL_LEQUAL);
      EXPECT_EQ(valueMask, 0x0f);
      EXPECT_EQ(passOp, GL_DECR);
      glDisable(GL_STENCIL_TEST);
      glStencilFunc(GL_ALWAYS, 0, ~0u);
      glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    }
    const ProbeEffect::FieldsSeen& a = tiled.Effect().SeenFields();
    const ProbeEffect::FieldsSeen& b = plain->Effect().SeenFields();
    ASSERT_FALSE(a.mask.rgba.empty());
    ASSERT_FALSE(a.physics.rgba.empty());
    EXPECT_TRUE(SameBits(a.mask, b.mask)) << "mask field";
    EXPECT_TRUE(SameBits(a.motion, b.motion)) << "motion field";
    EXPECT_TRUE(SameBits(a.physics, b.physics)) << "physics field";
  }
  // The subject moved: the physics measured a velocity, so the flow windows
  // were evaluated in both.
  const TexturePicture& physics = tiled.Effect().SeenFields().physics;
  float fastest = 0.0f;
  for (size_t i = 0; i < physics.rgba.size(); i += 4) {
    fastest = std::fmax(fastest, std::fabs(physics.rgba[i]));
  }
  EXPECT_GT(fastest, 0.05f);
}

}  // namespace
}  // namespace fxtest
