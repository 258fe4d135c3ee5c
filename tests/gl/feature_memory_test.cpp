// A feature that is off holds no render targets of its own: debris' targets
// and the pooled offscreen targets go about a second after their feature went
// off and are made again when it comes back. llvmpipe keeps textures in
// process memory, so the heap shows them.
//
// CTest runs this suite in a process of its own, with llvmpipe drawing on the
// calling thread, so the memory it measures is its own.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/render_target_pool.h"
#include "tests/gl/ruzudazerevo_host_support.h"
#include "tests/gl/shared_gl_context.h"
#include "tests/memory/heap_bytes.h"
#include "tests/memory/instance_memory.h"

namespace {

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;
// A host at 15 frames a second: 7 frames are under half a second, 16 over one.
constexpr double kSlowFrame = 1.0 / 15.0;
constexpr int kUnderHalfASecond = 7;
constexpr int kOverASecond = 16;
// Debris' four piece layers alone, RGBA16F at the output size.
constexpr long kLayerBytes = 4L * kWidth * kHeight * 8;
// What may come and go between readings of the same targets: the driver's
// and the allocator's own blocks.
constexpr long kNoise = 2L * 1024 * 1024;

int CountTextures(const std::vector<fxtest::TextureGroup>& groups, const std::string& format,
                  int width, int height) {
  for (const fxtest::TextureGroup& group : groups) {
    if (group.format == format && group.width == width && group.height == height)
      return group.count;
  }
  return 0;
}

TEST(FeatureMemory, DebrisTargetsGoAboutASecondAfterDebrisGoesOffAndComeBackWithIt) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  std::string error;
  auto instance = fxtest::MeasuredInstance::Create(FX_PLUGIN_PATH, kWidth, kHeight, &error);
  ASSERT_NE(instance, nullptr) << error;

  ASSERT_TRUE(instance->Frames(3, kSlowFrame));
  const long off = instance->HeapHeld();
  EXPECT_EQ(CountTextures(instance->Textures(), "RGBA16F", kWidth, kHeight), 0);

  ASSERT_TRUE(instance->Set("Debris", 1.0f));
  ASSERT_TRUE(instance->Set("Material", 7.0f));  // "Gas Fire"
  ASSERT_TRUE(instance->Frames(3, kSlowFrame));
  const long on = instance->HeapHeld();
  std::printf("heap held at %u x %u: debris off %.1f MiB, on %.1f MiB\n", kWidth, kHeight,
              static_cast<double>(off) / fxtest::kMiB, static_cast<double>(on) / fxtest::kMiB);
  EXPECT_EQ(CountTextures(instance->Textures(), "RGBA16F", kWidth, kHeight), 4);
  EXPECT_GT(on - off, kLayerBytes) << "debris on holds its layers";

  // Off for under half a second: a host that flicks debris off and on does
  // not pay for new targets.
  ASSERT_TRUE(instance->Set("Material", 0.0f));
  ASSERT_TRUE(instance->Frames(kUnderHalfASecond, kSlowFrame));
  EXPECT_GT(instance->HeapHeld() - off, kLayerBytes);

  // Off for over a second: the targets go. The programs stay compiled, so
  // that debris comes back without a stall; the heap keeps their code.
  ASSERT_TRUE(instance->Frames(kOverASecond - kUnderHalfASecond, kSlowFrame));
  const long offAfterUse = instance->HeapHeld();
  std::printf("debris off after use %.1f MiB (its compiled programs)\n",
              static_cast<double>(offAfterUse) / fxtest::kMiB);
  EXPECT_EQ(CountTextures(instance->Textures(), "RGBA16F", kWidth, kHeight), 0);
  EXPECT_GT(on - offAfterUse, kLayerBytes) << "the layers went";

  // Back on: made again, and the frames are valid pictures.
  ASSERT_TRUE(instance->Set("Material", 7.0f));
  ASSERT_TRUE(instance->Frames(3, 1.0 / 60.0));
  EXPECT_GT(instance->HeapHeld() - offAfterUse, kLayerBytes);
  EXPECT_EQ(CountTextures(instance->Textures(), "RGBA16F", kWidth, kHeight), 4);
  EXPECT_EQ(smoke_host::FirstInvalidPixel(instance->Picture()), "");

  // Off again for over a second: back to the same figure.
  ASSERT_TRUE(instance->Set("Material", 0.0f));
  ASSERT_TRUE(instance->Frames(kOverASecond, kSlowFrame));
  const long after = instance->HeapHeld();
  EXPECT_LT(std::labs(after - offAfterUse), kNoise)
      << "debris off holds " << (after - offAfterUse) << " bytes more the second time";
  EXPECT_EQ(CountTextures(instance->Textures(), "RGBA16F", kWidth, kHeight), 0);
  instance->Release();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(FeatureMemory, TheScaledOutputTargetGoesAboutASecondAfterFullScale) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  std::string error;
  auto instance = fxtest::MeasuredInstance::Create(FX_PLUGIN_PATH, kWidth, kHeight, &error);
  ASSERT_NE(instance, nullptr) << error;
  // At 50% the pooled output target and the input stabiliser's pair are
  // 640 x 360; at full scale the pair is remade at the input's size at once.
  ASSERT_TRUE(instance->Set("Render_Scale", 3.0f));  // "50%"
  ASSERT_TRUE(instance->Frames(2, kSlowFrame));
  EXPECT_EQ(CountTextures(instance->Textures(), "RGBA8", kWidth / 2, kHeight / 2), 3);
  ASSERT_TRUE(instance->Set("Render_Scale", 1.0f));  // "Full"
  ASSERT_TRUE(instance->Frames(kUnderHalfASecond, kSlowFrame));
  EXPECT_EQ(CountTextures(instance->Textures(), "RGBA8", kWidth / 2, kHeight / 2), 1);
  ASSERT_TRUE(instance->Frames(kOverASecond - kUnderHalfASecond, kSlowFrame));
  EXPECT_EQ(CountTextures(instance->Textures(), "RGBA8", kWidth / 2, kHeight / 2), 0);
  instance->Release();
}

// Two instances' hold on one pooled target: each lets go after about a second
// unused, and the last to let go gives the target back to GL.
TEST(FeatureMemory, APoolTargetUnusedForASecondGoesBackToGL) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  fx::PoolReference first;
  fx::PoolReference second;
  ASSERT_TRUE(first.Acquire(64, 32));
  ASSERT_TRUE(second.Acquire(64, 32));
  ASSERT_EQ(first.Target(), second.Target());
  const GLuint texture = first.Target()->TextureId();
  EXPECT_EQ(second.ShareCount(), 2);

  first.Unused(0.5f);
  EXPECT_EQ(second.ShareCount(), 2);
  first.Unused(0.6f);
  EXPECT_EQ(first.Target(), nullptr);
  EXPECT_EQ(second.ShareCount(), 1);
  EXPECT_EQ(glIsTexture(texture), GL_TRUE) << "still held by the second";

  second.Unused(0.9f);
  ASSERT_TRUE(second.Acquire(64, 32));  // used again: the count starts afresh
  second.Unused(0.9f);
  EXPECT_EQ(second.ShareCount(), 1);
  second.Unused(0.2f);
  EXPECT_EQ(second.Target(), nullptr);
  EXPECT_EQ(glIsTexture(texture), GL_FALSE);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Any viewport from a single pixel's column to a wide row draws, and the
// fields, whose sides stay within 16 .. 960 texels, cost a thin column no more
// than a wide picture: before the bound a 32 x 1080 column held fifteen
// field-size targets of 48.8 MB each and 8 x 1080 failed every frame.
TEST(FeatureMemory, AnyViewportDrawsAndAThinColumnCostsNoMoreThanAWidePicture) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  struct Case {
    uint32_t width, height;
  };
  const Case cases[] = {{1920, 1080}, {1, 1},    {1, 40},   {40, 1},   {8, 1080},
                        {32, 1080},   {1080, 8}, {1, 4000}, {4000, 1}, {1080, 1920}};
  long wideHeap = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    std::string error;
    auto instance = fxtest::MeasuredInstance::Create(FX_PLUGIN_PATH, c.width, c.height, &error);
    ASSERT_NE(instance, nullptr) << error;
    EXPECT_TRUE(instance->Frames(3, 1.0 / 60.0)) << "a frame failed";
    const long heap = instance->HeapHeld();
    EXPECT_EQ(smoke_host::FirstInvalidPixel(instance->Picture()), "");
    std::printf("heap held at %u x %u: %.1f MiB\n", c.width, c.height,
                static_cast<double>(heap) / fxtest::kMiB);
    if (c.width == 1920 && c.height == 1080) wideHeap = heap;
    // The largest field-size target of a thin column or row is no larger than a wide one's.
    for (const fxtest::TextureGroup& group : instance->Textures()) {
      if (group.format == "RGBA16F") {
        EXPECT_LE(group.width, 960);
        EXPECT_LE(group.height, 960);
      }
    }
    if (c.width < c.height / 2 || c.height < c.width / 2) {
      EXPECT_LE(heap, wideHeap * 3 / 2) << "heap " << heap << ", 1920 x 1080 " << wideHeap;
    }
    instance->Release();
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
