// An input that is not a 2D texture (here a rectangle texture, as some hosts
// keep their video frames): the frame fails with the FFGL failure code,
// nothing is drawn, and the error the plug-in's bind raised is not left for
// the host.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <vector>

#include "effects/ruzudazerevo/dode_ruzudazerevo.h"
#include "tests/gl/shared_gl_context.h"
#include "tools/hostkit/host_framebuffer.h"

namespace {

TEST(InputKind, ARectangleTextureFailsTheFrameAndLeavesNoError) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  constexpr uint32_t kSize = 64;
  DODE_Ruzudazerevo effect;
  ASSERT_EQ(effect.InitGL({0, 0, kSize, kSize}), FF_SUCCESS);
  std::string error;
  hostkit::HostFramebuffer output = hostkit::HostFramebuffer::Create(
      kSize, kSize, hostkit::HostFramebuffer::Format::kRGBA32F, &error);
  ASSERT_NE(output.Fbo(), 0u) << error;

  GLuint rectangle = 0;
  glGenTextures(1, &rectangle);
  glBindTexture(GL_TEXTURE_RECTANGLE, rectangle);
  const std::vector<float> white(size_t{kSize} * kSize * 4, 1.0f);
  glTexImage2D(GL_TEXTURE_RECTANGLE, 0, GL_RGBA16F, kSize, kSize, 0, GL_RGBA, GL_FLOAT,
               white.data());
  glBindTexture(GL_TEXTURE_RECTANGLE, 0);
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  ffgl::TextureStruct texture{kSize, kSize, kSize, kSize, rectangle};
  ffgl::TextureStruct* textures[] = {&texture};
  output.Clear(0.25f, 0.5f, 0.75f, 1.0f);
  glBindFramebuffer(GL_FRAMEBUFFER, output.Fbo());
  glViewport(0, 0, kSize, kSize);
  EXPECT_EQ(effect.ProcessOpenGL({1, textures, output.Fbo()}), FF_FAIL);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "an error left for the host";
  GLint boundTexture = -1;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
  EXPECT_EQ(boundTexture, 0) << "the host's 2D binding comes back";
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  const hostkit::FloatImage picture = output.ReadFloat();
  int untouched = 0;
  for (size_t i = 0; i < picture.rgba.size(); i += 4) {
    untouched += picture.rgba[i] == 0.25f && picture.rgba[i + 1] == 0.5f &&
                         picture.rgba[i + 2] == 0.75f && picture.rgba[i + 3] == 1.0f
                     ? 1
                     : 0;
  }
  EXPECT_EQ(untouched, static_cast<int>(kSize * kSize)) << "nothing is drawn";

  glDeleteTextures(1, &rectangle);
  effect.DeInitGL();
  output.Release();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
