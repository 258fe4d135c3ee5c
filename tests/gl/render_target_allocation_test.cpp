// A render target the driver cannot allocate: llvmpipe refuses any texture
// above 1 GiB with GL_OUT_OF_MEMORY, as a low-memory GPU refuses a smaller
// one. The creation fails and leaves nothing behind, the error the
// allocation raised is taken back at that call, and a frame whose feature
// target is refused draws without the feature and leaves the host no error.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>

#include "framework/fx_base.h"
#include "sdk/render_target.h"
#include "tests/gl/fields_test_support.h"
#include "tests/gl/shared_gl_context.h"

namespace fxtest {
namespace {

// 16384 x 16384 texels of 8 or 16 bytes: 2 and 4 GiB, within
// GL_MAX_TEXTURE_SIZE, above what the driver allocates.
constexpr int kRefusedSide = 16384;

TEST(RenderTargetAllocation, ARefusedAllocationFailsAndLeavesNoError) {
  ASSERT_TRUE(UseSharedGLContext());
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  ASSERT_GE(maxSize, kRefusedSide) << "the refusal must come from the allocation";
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  for (const GLenum format : {GL_RGBA16F, GL_RGBA32F}) {
    SCOPED_TRACE(format == GL_RGBA16F ? "RGBA16F" : "RGBA32F");
    sdk::RenderTarget target;
    EXPECT_FALSE(target.Create(kRefusedSide, kRefusedSide, format));
    EXPECT_FALSE(target.Exists());
    EXPECT_EQ(target.TextureId(), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The same target can be made at a size the driver allocates.
    EXPECT_TRUE(target.Create(64, 64, format));
    target.Release();
  }
}

// A target that is made reads no error: a host error pending before stays
// for the host.
TEST(RenderTargetAllocation, AHostErrorPendingBeforeAMadeTargetStaysForTheHost) {
  ASSERT_TRUE(UseSharedGLContext());
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  glEnable(GL_TEXTURE_2D);  // not a capability of the core profile: the host's GL_INVALID_ENUM
  sdk::RenderTarget target;
  EXPECT_TRUE(target.Create(64, 64, GL_RGBA16F));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  target.Release();
}

constexpr char kPreProbeCode[] = R"(
vec4 fxPre( vec2 uv ) { return vec4( 1.0 ); }
void main()
{
	vec2 uv = i_uv / maxUV;
	fragColor = srcPM( uv ) + 0.0 * vec4( bodyVel( uv ), 0.0, 0.0 );
}
)";

// An effect whose fixed pre target the driver refuses.
class RefusedPreProbe final : public FXBase {
 public:
  RefusedPreProbe() {
    EnablePre(kRefusedSide, kRefusedSide);
    fx::EffectDeclaration probe;
    probe.code = kPreProbeCode;
    probe.handlesInertia = true;  // its code reads bodyVel
    BuildEffect(probe);
  }
  using FXBase::Memory;
};

TEST(RenderTargetAllocation, AFeatureWhoseTargetIsRefusedIsSkippedAndTheFrameLeavesNoError) {
  auto host = std::make_unique<ProbeHost>(std::make_unique<RefusedPreProbe>(), 64, 36);
  ASSERT_TRUE(host->Ready());
  const hostkit::Image grey = UniformPicture(64, 36, {0.5f, 0.5f, 0.5f, 1.0f});
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(host->Frame(grey, frame / 60.0), FF_SUCCESS);
    EXPECT_EQ(host->EffectAs<RefusedPreProbe>().Memory().PreTarget(), nullptr);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  const hostkit::FloatImage output = host->Output().ReadFloat();
  EXPECT_NEAR(output.Pixel(32, 18)[1], 0.5f, 0.01f) << "the frame is drawn without the pre pass";
}

}  // namespace
}  // namespace fxtest
