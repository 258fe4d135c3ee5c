// The mask field's blur drawn by tiles: the kernels on the tiles the raw mask
// reaches and the quiet variant elsewhere give every texel of the blurred
// field the bits of the plain blur drawn everywhere, frame after frame of a
// moving subject, whatever stencil state the host left.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

#include "fields/analysis_units.h"
#include "fields/field_programs.h"
#include "fields/mask_field.h"
#include "framework/framework_programs.h"
#include "framework_glsl.h"
#include "sdk/fullscreen_quad.h"
#include "sdk/gl_helpers.h"
#include "sdk/pass_drawing.h"
#include "sdk/render_target.h"
#include "tests/gl/shared_gl_context.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 96;

// Premultiplied RGBA8 texels: a textured disc of radius 12 centred at
// (centreX, 48), and when `faintSpeck` one texel of alpha 1/255 far from it.
std::vector<uint8_t> DiscPicture(float centreX, bool faintSpeck) {
  std::vector<uint8_t> texels(size_t{4} * kWidth * kHeight, 0);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - centreX;
      const float dy = static_cast<float>(y) + 0.5f - 48.0f;
      const float coverage = std::clamp(12.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      const float grey = 0.5f + 0.4f * std::sin(dx * 0.9f) * std::cos(dy * 0.6f);
      uint8_t* texel = &texels[(size_t(y) * kWidth + x) * 4];
      texel[0] = texel[1] = texel[2] = static_cast<uint8_t>(std::lround(255.0f * grey * coverage));
      texel[3] = static_cast<uint8_t>(std::lround(255.0f * coverage));
    }
  }
  if (faintSpeck) texels[(size_t(8) * kWidth + 150) * 4 + 3] = 1;
  return texels;
}

// The 16-bit float texels exactly as stored.
std::vector<uint16_t> HalfTexels(GLuint texture) {
  std::vector<uint16_t> texels(size_t{4} * kWidth * kHeight);
  sdk::Scoped2DTextureBinding binding(texture);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_HALF_FLOAT, texels.data());
  return texels;
}

std::vector<uint8_t> TileMarks(GLuint texture, int width, int height) {
  std::vector<uint8_t> texels(size_t{4} * width * height);
  sdk::Scoped2DTextureBinding binding(texture);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  return texels;
}

// A stencil state no pass of ours wants: writes masked off, a test that fails.
// The host draws into a framebuffer without a stencil buffer, where GL reports
// the reference value clamped to no bits; it must still be the host's own when
// a framebuffer with a stencil buffer is bound later.
void SetOddHostStencil() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glStencilFunc(GL_NEVER, 3, 0x0f);
  glStencilOp(GL_INCR, GL_DECR, GL_INVERT);
  glStencilMask(0x00);
}

// Read with `stencilFramebuffer` bound, so the reference value reads back whole.
void ExpectOddHostStencil(GLuint stencilFramebuffer) {
  GLint bound = -1;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, stencilFramebuffer);
  EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
  for (const GLenum face : {GL_FRONT, GL_BACK}) {
    const bool front = face == GL_FRONT;
    GLint value = 0;
    glGetIntegerv(front ? GL_STENCIL_FUNC : GL_STENCIL_BACK_FUNC, &value);
    EXPECT_EQ(value, GL_NEVER);
    glGetIntegerv(front ? GL_STENCIL_REF : GL_STENCIL_BACK_REF, &value);
    EXPECT_EQ(value, 3);
    glGetIntegerv(front ? GL_STENCIL_VALUE_MASK : GL_STENCIL_BACK_VALUE_MASK, &value);
    EXPECT_EQ(value, 0x0f);
    glGetIntegerv(front ? GL_STENCIL_WRITEMASK : GL_STENCIL_BACK_WRITEMASK, &value);
    EXPECT_EQ(value, 0x00);
    glGetIntegerv(front ? GL_STENCIL_PASS_DEPTH_PASS : GL_STENCIL_BACK_PASS_DEPTH_PASS, &value);
    EXPECT_EQ(value, GL_INVERT);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST(BlurTiles, TheTiledBlurEqualsThePlainBlurBitForBit) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  sdk::FullscreenQuad quad;
  ASSERT_TRUE(quad.Initialise());
  fields::FieldPrograms programs;
  ASSERT_TRUE(fx::CompileFrameworkProgram(programs.mask, fxglsl::analysis_mask_frag_glsl));
  ASSERT_TRUE(fx::CompileFrameworkProgram(programs.blur, fxglsl::analysis_blur_frag_glsl));
  ASSERT_TRUE(fx::CompileFrameworkProgramVariant(programs.blurQuiet,
                                                 fxglsl::analysis_blur_frag_glsl, "QUIET_BLUR"));
  ASSERT_TRUE(
      fx::CompileFrameworkProgram(programs.blurTiles, fxglsl::analysis_blur_tiles_frag_glsl));
  ASSERT_TRUE(
      fx::CompileFrameworkProgram(programs.tileStencil, fxglsl::analysis_tile_stencil_frag_glsl));
  ASSERT_TRUE(fx::CompileFrameworkProgram(programs.fieldStabiliser,
                                          fxglsl::analysis_field_stabiliser_frag_glsl));

  fields::MaskFieldChain chain;
  ASSERT_TRUE(chain.Create({kWidth, kHeight}));
  sdk::RenderTarget plainMask, plainScratch;
  ASSERT_TRUE(plainMask.Create(kWidth, kHeight, GL_RGBA16F));
  ASSERT_TRUE(plainScratch.Create(kWidth, kHeight, GL_RGBA16F));
  GLuint stencilBuffer = 0, stencilFramebuffer = 0;
  glGenRenderbuffers(1, &stencilBuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, stencilBuffer);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kWidth, kHeight);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glGenFramebuffers(1, &stencilFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, stencilFramebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                            stencilBuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  fields::FrameContext frame;
  frame.quad = &quad;
  frame.fieldTexel[0] = 1.0f / kWidth;
  frame.fieldTexel[1] = 1.0f / kHeight;
  const fields::MaskSettings settings;
  const int tilesAcross = kWidth / fields::BlurTiles::kTileSize;
  const int tilesDown = kHeight / fields::BlurTiles::kTileSize;
  int quietTiles = 0, activeTiles = 0;
  int blurredTexels = 0;

  // The disc enters over the left edge and crosses; the speck comes and goes.
  for (int frameIndex = 0; frameIndex < 8; ++frameIndex) {
    const std::vector<uint8_t> picture =
        DiscPicture(-4.0f + 19.0f * static_cast<float>(frameIndex), frameIndex % 3 == 1);
    const GLuint input = sdk::CreateSampledTexture(kWidth, kHeight, GL_RGBA8, GL_RGBA,
                                                   GL_UNSIGNED_BYTE, picture.data());
    frame.currentInput = input;
    SetOddHostStencil();
    chain.Run(frame, programs, settings, nullptr, nullptr);
    ExpectOddHostStencil(stencilFramebuffer);

    sdk::DrawPass(quad, programs.mask, plainMask,
                  {fields::Input(fields::units::kInputPicture, input)}, [&](sdk::ShaderProgram& p) {
                    p.Set("maxUV", 1.0f, 1.0f);
                    p.Set("fieldTexel", frame.fieldTexel[0], frame.fieldTexel[1]);
                    p.Set("maskMode", settings.maskMode);
                    p.Set("lumaKey", settings.lumaKey);
                  });
    for (const auto& [source, target, dirX, dirY, passIndex] :
         {std::tuple{&plainMask, &plainScratch, frame.fieldTexel[0], 0.0f, 0.0f},
          std::tuple{&plainScratch, &plainMask, 0.0f, frame.fieldTexel[1], 1.0f}}) {
      sdk::DrawPass(quad, programs.blur, *target,
                    {fields::Input(fields::units::kBlurSource, source->TextureId())},
                    [&](sdk::ShaderProgram& p) {
                      p.Set("dir", dirX, dirY);
                      p.Set("passIndex", passIndex);
                    });
    }
    glDeleteTextures(1, &input);

    const std::vector<uint16_t> tiled = HalfTexels(chain.BlurredTexture());
    const std::vector<uint16_t> plain = HalfTexels(plainMask.TextureId());
    int differing = 0;
    for (size_t i = 0; i < plain.size(); ++i) differing += tiled[i] != plain[i] ? 1 : 0;
    ASSERT_EQ(differing, 0) << "frame " << frameIndex;

    const std::vector<uint8_t> marks = TileMarks(chain.BlurTileTexture(), tilesAcross, tilesDown);
    for (size_t i = 0; i < marks.size(); i += 4) (marks[i] != 0 ? activeTiles : quietTiles) += 1;
    // The speck's tile is drawn by the kernels.
    if (frameIndex % 3 == 1) {
      EXPECT_NE(marks[(size_t(1) * tilesAcross + 18) * 4], 0) << "frame " << frameIndex;
    }
    // The kernels spread the disc: blurred g is not 0 somewhere.
    for (size_t i = 1; i < plain.size(); i += 4) blurredTexels += plain[i] != 0 ? 1 : 0;
  }
  // Both programs drew on every frame's field.
  EXPECT_GT(quietTiles, 0);
  EXPECT_GT(activeTiles, 0);
  EXPECT_GT(blurredTexels, 0);

  glDeleteFramebuffers(1, &stencilFramebuffer);
  glDeleteRenderbuffers(1, &stencilBuffer);
  plainMask.Release();
  plainScratch.Release();
  chain.Release();
  programs.ReleaseAll();
  quad.Release();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
