// The mask field as an effect sees it after the fields group: the mask modes
// and the luma key, the field stabiliser's warm-up and easing at different
// frame rates, and the input texture's border never reaching the field.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/gl/fields_test_support.h"

namespace fxtest {
namespace {

constexpr int kWidth = 480;  // field 480 x 270
constexpr int kHeight = 270;
constexpr int kR = 0, kG = 1, kB = 2, kA = 3;
// The field is 16-bit float; 8-bit inputs give values to 1/255.
constexpr float kTolerance = 2e-3f;

float Byte(int value) { return static_cast<float>(value) / 255.0f; }

Rgba Grey(float value) { return {value, value, value, 1.0f}; }

TEST(MaskField, FullFrameScopeCoversTheWholePictureAndKeepsItsLuma) {
  ProbeHost host(MotionParams::kOwn, kWidth, kHeight);
  ASSERT_TRUE(host.Ready());
  ASSERT_TRUE(host.Effect().SetParam("Scope", 0.0f));  // "Full Frame"
  // Left half transparent, right half opaque grey.
  const hostkit::Image picture = MakePicture(kWidth, kHeight, [](int x, int) {
    return x < kWidth / 2 ? Rgba{0, 0, 0, 0} : Grey(Byte(128));
  });
  ASSERT_EQ(host.Frame(picture, 0.0), FF_SUCCESS);

  const TexturePicture& mask = host.Effect().SeenFields().mask;
  ASSERT_EQ(mask.width, 480);
  ASSERT_EQ(mask.height, 270);
  for (int channel : {kR, kG, kB}) {
    EXPECT_NEAR(mask.Min(channel), 1.0f, kTolerance) << "channel " << channel;
    EXPECT_NEAR(mask.Max(channel), 1.0f, kTolerance) << "channel " << channel;
  }
  EXPECT_NEAR(mask.AtUV(0.1f, 0.5f, kA), 0.0f, kTolerance);
  EXPECT_NEAR(mask.AtUV(0.9f, 0.5f, kA), Byte(128), kTolerance);
}

struct KeyCase {
  const char* what;
  float maskSource;
  float lumaKey;
  Rgba colour;  // premultiplied, the whole picture
  float expectedMask;
};

// Edge_Smooth 0 lets every frame through unchanged, so one instance can walk
// the table one frame per row once its warm-up is over.
TEST(MaskField, AlphaAndLumaKeyModes) {
  const KeyCase cases[] = {
      {"alpha mode takes the alpha", 0, 0.12f, {0.25f, 0.25f, 0.25f, Byte(128)}, Byte(128)},
      {"luma 0.08 is below the key 0.12", 1, 0.12f, Grey(Byte(20)), 0.0f},
      {"luma 0.16 is above the key 0.12", 1, 0.12f, Grey(Byte(41)), 1.0f},
      {"luma at the key", 1, 0.12f, Grey(Byte(31)), 0.5287f},
      {"opaque black at a key of 0", 1, 0.0f, Grey(0.0f), 0.5f},
      {"transparent pixels are never keyed", 1, 0.0f, {0, 0, 0, 0}, 0.0f},
      {"half-transparent grey is keyed on its straight colour",
       1,
       0.12f,
       {Byte(30), Byte(30), Byte(30), Byte(128)},
       1.0f},
  };
  ProbeHost host(MotionParams::kOwn, kWidth, kHeight);
  ASSERT_TRUE(host.Ready());
  ASSERT_TRUE(host.Effect().SetParam("Edge_Smooth", 0.0f));
  double time = 0.0;
  for (int warmUp = 0; warmUp < 2; ++warmUp) {
    ASSERT_EQ(host.Frame(UniformPicture(kWidth, kHeight, Grey(0.5f)), time += 1.0 / 60),
              FF_SUCCESS);
  }
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(host.Effect().SetParam("Mask_Source", c.maskSource));
    ASSERT_TRUE(host.Effect().SetParam("Luma_Key", c.lumaKey));
    ASSERT_EQ(host.Frame(UniformPicture(kWidth, kHeight, c.colour), time += 1.0 / 60), FF_SUCCESS);
    const TexturePicture& mask = host.Effect().SeenFields().mask;
    // A uniform picture gives the same value in the mask and both blurs.
    for (int channel : {kR, kG, kB}) {
      EXPECT_NEAR(mask.Min(channel), c.expectedMask, 5e-3f) << "channel " << channel;
      EXPECT_NEAR(mask.Max(channel), c.expectedMask, 5e-3f) << "channel " << channel;
    }
  }
}

struct EasingCase {
  double frameSpacing;
  float edgeSmooth;
  float expectedAmin;  // 1 - (0.9 Edge_Smooth)^(60 dt)
};

class FieldStabiliser : public ::testing::TestWithParam<EasingCase> {};

// With "Full Frame" scope nothing else smooths the picture, and the luma
// channel shows the field stabiliser alone.
TEST_P(FieldStabiliser, PassesTheFirstTwoFramesThenEasesSmallChangesOnly) {
  const EasingCase c = GetParam();
  ProbeHost host(MotionParams::kOwn, kWidth, kHeight);
  ASSERT_TRUE(host.Ready());
  ASSERT_TRUE(host.Effect().SetParam("Scope", 0.0f));
  ASSERT_TRUE(host.Effect().SetParam("Edge_Smooth", c.edgeSmooth));
  const auto lumaAfter = [&](int greyByte, double time) {
    EXPECT_EQ(host.Frame(UniformPicture(kWidth, kHeight, Grey(Byte(greyByte))), time), FF_SUCCESS);
    return host.Effect().SeenFields().mask.AtUV(0.5f, 0.5f, kA);
  };

  // Warm-up: both frames are passed through, however small the change.
  EXPECT_NEAR(lumaAfter(102, 0.0), Byte(102), kTolerance);
  EXPECT_NEAR(lumaAfter(112, c.frameSpacing), Byte(112), kTolerance);
  // A change below 0.06 is followed by amin, which comes from the interval
  // measured on the previous frame: this frame's own interval (1/60 s) plays
  // no part.
  const float previous = Byte(112);
  const float eased = lumaAfter(122, c.frameSpacing + 1.0 / 60);
  EXPECT_NEAR(eased, previous + c.expectedAmin * (Byte(122) - previous), kTolerance);
  // A change of 0.35 or more is followed at once.
  EXPECT_NEAR(lumaAfter(230, c.frameSpacing + 2.0 / 60), Byte(230), kTolerance);
}

INSTANTIATE_TEST_SUITE_P(EdgeSmoothAndFrameRate, FieldStabiliser,
                         ::testing::Values(EasingCase{1.0 / 60, 0.8f, 0.28f},
                                           EasingCase{1.0 / 30, 0.8f, 1.0f - 0.72f * 0.72f},
                                           EasingCase{1.0 / 60, 1.0f, 0.1f},
                                           EasingCase{1.0 / 60, 0.0f, 1.0f}));

// A 1920 x 1080 picture in a 2048 x 1080 texture whose border is loud and
// opaque: the mask, the luma and the motion field see only the transparent
// picture.
TEST(MaskField, TheTexturesBorderNeverReachesTheFields) {
  ProbeHost host(MotionParams::kOwn, 1920, 1080);
  ASSERT_TRUE(host.Ready());
  const hostkit::Image picture = UniformPicture(1920, 1080, {0, 0, 0, 0});
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_EQ(host.Frame(picture, frame / 60.0, 2048, 1080, {1, 0, 0, 1}), FF_SUCCESS);
    const ProbeEffect::FieldsSeen& seen = host.Effect().SeenFields();
    for (int channel : {kR, kG, kB, kA}) {
      EXPECT_EQ(seen.mask.Max(channel), 0.0f) << "mask channel " << channel;
    }
    EXPECT_EQ(seen.motion.Max(kB), 0.0f) << "motion luma";
    EXPECT_EQ(seen.motion.Max(kG), 0.0f) << "raw motion";
  }
}

// A 1 x 40 viewport once asked for a 480 x 19200 field, beyond what the GL
// can make, and failed every frame; its field now stops at 960 high with the
// width following the aspect, and the frame draws.
TEST(FieldTargets, AThinViewportGetsABoundedFieldAndDraws) {
  ProbeHost host(MotionParams::kOwn, kWidth, kHeight);
  ASSERT_TRUE(host.Ready());
  const hostkit::Image picture = UniformPicture(64, 32, Grey(0.5f));

  host.Resize(1, 40);
  ASSERT_EQ(host.Frame(picture, 0.0), FF_SUCCESS);
  EXPECT_EQ(host.Effect().SeenFields().mask.height, 960);

  host.Resize(kWidth, kHeight);
  ASSERT_EQ(host.Frame(picture, 1.0 / 60), FF_SUCCESS);
  EXPECT_EQ(host.Effect().SeenFields().mask.height, kHeight);
  EXPECT_NEAR(host.Effect().SeenFields().mask.Min(kR), 1.0f, kTolerance);
}

}  // namespace
}  // namespace fxtest
