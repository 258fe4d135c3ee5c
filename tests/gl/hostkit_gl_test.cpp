// The host kit's own GL pieces: the headless context, input textures (row
// order and the margin of a larger allocation) and framebuffer read-back.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/gl/shared_gl_context.h"
#include "tools/hostkit/host_framebuffer.h"
#include "tools/hostkit/host_texture.h"

namespace {

using hostkit::HostFramebuffer;
using hostkit::HostTexture;
using hostkit::Image;

TEST(HostkitContext, IsCoreProfileAtLeast41) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  GLint major = 0;
  GLint minor = 0;
  GLint profile = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  // Folds the version into one number: 4.1 gives 41 and passes, 3.3 gives 33 and fails.
  EXPECT_GE(major * 10 + minor, 41);
  EXPECT_NE(profile & GL_CONTEXT_CORE_PROFILE_BIT, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Reads a texture's texels in GL order (bottom row first) through a
// framebuffer of our own.
std::vector<uint8_t> TexelsOf(GLuint texture, GLsizei width, GLsizei height) {
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  // Only the read target is used, so the caller's draw framebuffer stays bound.
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  std::vector<uint8_t> texels(static_cast<size_t>(width) * height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  // Puts back GL's default alignment, not a saved value.
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // The read binding ends at 0 whatever it was before, so a caller that needs another one must
  // bind it again.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fbo);
  return texels;
}

TEST(HostkitTexture, PictureSitsAtTheOriginBottomRowFirstWithATransparentMargin) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  // 3 x 2, odd width so rows are not 4-byte aligned; top row red, bottom blue.
  Image picture(3, 2);
  // Picture row 0 is the top. Alpha runs 100, 101, 102 across the columns, so a shifted or
  // mirrored row would show.
  for (uint32_t x = 0; x < 3; ++x) {
    picture.Pixel(x, 0)[0] = 255;
    picture.Pixel(x, 1)[2] = 255;
    picture.Pixel(x, 0)[3] = picture.Pixel(x, 1)[3] = static_cast<uint8_t>(100 + x);
  }
  // The 3 x 2 picture goes into a 4 x 4 allocation, leaving column 3 and rows 2 and 3 as margin.
  HostTexture texture = HostTexture::CreateRGBA8(picture, 4, 4);
  const hostkit::InputTexture input = texture.AsInput();
  EXPECT_EQ(input.width, 3u);
  EXPECT_EQ(input.height, 2u);
  EXPECT_EQ(input.allocatedWidth, 4u);
  EXPECT_EQ(input.allocatedHeight, 4u);

  const std::vector<uint8_t> texels = TexelsOf(texture.Id(), 4, 4);
  // Four texels a row and four bytes a texel: texel(3, 1) starts at byte (1 * 4 + 3) * 4 = 28.
  const auto texel = [&](int x, int y) { return &texels[static_cast<size_t>(y * 4 + x) * 4]; };
  for (int x = 0; x < 3; ++x) {
    EXPECT_EQ(texel(x, 0)[2], 255) << "GL row 0 holds the picture's bottom row";
    EXPECT_EQ(texel(x, 1)[0], 255) << "GL row 1 holds the picture's top row";
    EXPECT_EQ(texel(x, 0)[3], 100 + x);
  }
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(texel(3, y)[3], 0) << "margin column, row " << y;
  }
  for (int x = 0; x < 4; ++x) EXPECT_EQ(texel(x, 3)[3], 0) << "margin row, column " << x;
  // Released before the error check, so an error raised while freeing the texture is caught too.
  texture.Release();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(HostkitFramebuffer, ReadBackIsTopRowFirstAndLeavesBindingsAlone) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  std::string error;
  HostFramebuffer target = HostFramebuffer::Create(5, 3, HostFramebuffer::Format::kRGBA8, &error);
  ASSERT_NE(target.Fbo(), 0u) << error;
  target.Clear(0.0f, 1.0f, 0.0f, 1.0f);
  // Paint GL row 0 (the bottom) white.
  glBindFramebuffer(GL_FRAMEBUFFER, target.Fbo());
  // The scissor box limits glClear to the bottom row and leaves the green above it. It must be
  // switched off again, because the context is shared and later clears would be clipped as well.
  glEnable(GL_SCISSOR_TEST);
  glScissor(0, 0, 5, 1);
  glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);

  GLuint other = 0;
  glGenFramebuffers(1, &other);
  // Binds a framebuffer without attachments to both the draw and the read target. Read must fetch
  // its pixels from the target's own framebuffer and then restore both bindings, which are
  // compared with this name below.
  glBindFramebuffer(GL_FRAMEBUFFER, other);
  const Image image = target.Read();
  GLint drawBinding = 0;
  GLint readBinding = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
  EXPECT_EQ(static_cast<GLuint>(drawBinding), other);
  EXPECT_EQ(static_cast<GLuint>(readBinding), other);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &other);

  // The size is asserted first because the pixel checks below index by it.
  ASSERT_EQ(image.width, 5u);
  ASSERT_EQ(image.height, 3u);
  // Red tells the two colours apart, since white and green both have full green. GL row 0 becomes
  // image row 3 - 1 - 0 = 2.
  EXPECT_EQ(image.Pixel(0, 2)[0], 255) << "bottom row comes last";
  EXPECT_EQ(image.Pixel(4, 0)[0], 0);
  EXPECT_EQ(image.Pixel(4, 0)[1], 255);
  target.Release();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(HostkitFramebuffer, FloatTargetKeepsValuesOutsideZeroToOne) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  std::string error;
  HostFramebuffer target = HostFramebuffer::Create(2, 2, HostFramebuffer::Format::kRGBA32F, &error);
  ASSERT_NE(target.Fbo(), 0u) << error;
  // An 8-bit target would clamp -0.5 to 0 and 2.25 to 1, and round 1e-4 (about 0.03 of a level) to
  // 0. Half floats would also fail, as they cannot hold 1e-4 closely enough for EXPECT_FLOAT_EQ.
  target.Clear(-0.5f, 2.25f, 1e-4f, 0.5f);
  const hostkit::FloatImage image = target.ReadFloat();
  EXPECT_FLOAT_EQ(image.Pixel(1, 1)[0], -0.5f);
  EXPECT_FLOAT_EQ(image.Pixel(1, 1)[1], 2.25f);
  EXPECT_FLOAT_EQ(image.Pixel(1, 1)[2], 1e-4f);
  EXPECT_FLOAT_EQ(image.Pixel(1, 1)[3], 0.5f);
  target.Release();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
