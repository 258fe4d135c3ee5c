// Moving one GL owner onto another that still holds GL objects gives the old
// objects back instead of losing their names.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <utility>

#include "sdk/fullscreen_quad.h"
#include "sdk/render_target.h"
#include "sdk/shader_program.h"
#include "sdk/texture_sampler.h"
#include "tests/gl/shared_gl_context.h"

namespace fxtest {
namespace {

TEST(GLOwnerMove, RenderTargetMovedOntoALiveOneReleasesItsObjects) {
  ASSERT_TRUE(UseSharedGLContext());
  sdk::RenderTarget kept;
  sdk::RenderTarget moved;
  ASSERT_TRUE(kept.Create(8, 8, GL_RGBA8));
  // The two targets differ in size and format, so the width of 4 checked after the move can only
  // have come from this one: the target being replaced was 8 wide.
  ASSERT_TRUE(moved.Create(4, 4, GL_RGBA16F));
  // The old names are read before the move, because afterwards kept reports the other target's
  // objects and there would be nothing left to ask GL about.
  const GLuint oldTexture = kept.TextureId();
  const GLuint oldFramebuffer = kept.FramebufferId();
  const GLuint newTexture = moved.TextureId();

  kept = std::move(moved);
  EXPECT_FALSE(glIsTexture(oldTexture));
  EXPECT_FALSE(glIsFramebuffer(oldFramebuffer));
  EXPECT_EQ(kept.TextureId(), newTexture);
  EXPECT_EQ(kept.Width(), 4);
  EXPECT_FALSE(moved.Exists());
  kept.Release();
}

TEST(GLOwnerMove, ProgramMovedOntoALiveOneGivesItsLeaseBack) {
  ASSERT_TRUE(UseSharedGLContext());
  constexpr char kVertex[] = "#version 410 core\nvoid main() { gl_Position = vec4(0.0); }\n";
  // The fragment shaders differ in their constant, 0.125 against 0.375, so the two owners hold
  // different programs. With one program shared between them, the old name would still have a user
  // after the move and would stay alive.
  constexpr char kFirst[] = "#version 410 core\nout vec4 c;\nvoid main() { c = vec4(0.125); }\n";
  constexpr char kSecond[] = "#version 410 core\nout vec4 c;\nvoid main() { c = vec4(0.375); }\n";
  sdk::ShaderProgram kept;
  sdk::ShaderProgram moved;
  ASSERT_TRUE(kept.Compile(kVertex, kFirst));
  ASSERT_TRUE(moved.Compile(kVertex, kSecond));
  const GLuint oldProgram = kept.GetGLID();
  const GLuint newProgram = moved.GetGLID();

  kept = std::move(moved);
  // The old program's only user is gone, so the cache deleted it.
  EXPECT_FALSE(glIsProgram(oldProgram));
  EXPECT_EQ(kept.GetGLID(), newProgram);
  EXPECT_FALSE(moved.IsReady());
  kept.Release();
}

TEST(GLOwnerMove, SamplerMovedOntoALiveOneReleasesItsSampler) {
  ASSERT_TRUE(UseSharedGLContext());
  sdk::TextureSampler kept;
  sdk::TextureSampler moved;
  ASSERT_TRUE(kept.Initialise());
  ASSERT_TRUE(moved.Initialise());
  const GLuint oldSampler = kept.Id();
  const GLuint newSampler = moved.Id();

  kept = std::move(moved);
  EXPECT_FALSE(glIsSampler(oldSampler));
  EXPECT_EQ(kept.Id(), newSampler);
  // GL never gives a sampler the name 0, so it stands for an owner that holds nothing.
  EXPECT_EQ(moved.Id(), 0u);
  kept.Release();
  // The sampler goes away only with this release, which shows that the move handed over ownership
  // and not just the number.
  EXPECT_FALSE(glIsSampler(newSampler));
}

// No GL names are read here. Ownership shows through IsReady: kept must stay ready when the
// emptied quad is released, and stop being ready after its own release.
TEST(GLOwnerMove, QuadMovedOntoALiveOneTakesTheOthersArrays) {
  ASSERT_TRUE(UseSharedGLContext());
  sdk::FullscreenQuad kept;
  sdk::FullscreenQuad moved;
  ASSERT_TRUE(kept.Initialise());
  ASSERT_TRUE(moved.Initialise());

  kept = std::move(moved);
  EXPECT_TRUE(kept.IsReady());
  EXPECT_FALSE(moved.IsReady());
  moved.Release();  // holds nothing, deletes nothing
  EXPECT_TRUE(kept.IsReady());
  kept.Release();
  EXPECT_FALSE(kept.IsReady());
}

TEST(GLOwnerMove, MovingOutLeavesTheSourceHoldingNothing) {
  ASSERT_TRUE(UseSharedGLContext());
  sdk::RenderTarget source;
  ASSERT_TRUE(source.Create(8, 4, GL_RGBA16F));
  const GLuint texture = source.TextureId();

  // This is move construction, unlike the assignments above: the new target has no earlier objects
  // to give back, so what matters is the state left in the source.
  sdk::RenderTarget taken(std::move(source));
  EXPECT_FALSE(source.Exists());
  EXPECT_EQ(source.TextureId(), 0u);
  EXPECT_EQ(source.Width(), 0);
  EXPECT_EQ(source.InternalFormat(), GLenum{0});
  EXPECT_EQ(taken.TextureId(), texture);
  EXPECT_EQ(taken.Height(), 4);
  EXPECT_EQ(taken.InternalFormat(), GLenum{GL_RGBA16F});
  // Releasing the empty source deletes nothing of the taken target.
  source.Release();
  EXPECT_TRUE(glIsTexture(texture));
  taken.Release();
  EXPECT_FALSE(glIsTexture(texture));
}

}  // namespace
}  // namespace fxtest
