// The motion field as an effect sees it: two frames of warm-up, the
// Motion_Sens thresholds, no motion in a still picture and a trail that fades
// by Motion_Decay per frame at 60 frames per second, whatever the frame rate.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/gl/fields_test_support.h"
#include "tests/gl/glsl_reference.h"

namespace fxtest {
namespace {

constexpr int kWidth = 480;  // field 480 x 64
constexpr int kHeight = 64;
constexpr int kHistory = 0, kRaw = 1, kLuma = 2;
constexpr int kBase = 60;  // grey level the changes start from

float Byte(int value) { return static_cast<float>(value) / 255.0f; }

hostkit::Image GreyPicture(int greyByte, int width = kWidth, int height = kHeight) {
  return UniformPicture(width, height, {Byte(greyByte), Byte(greyByte), Byte(greyByte), 1.0f});
}

// The raw motion a uniform luma change registers at a sensitivity.
float ExpectedRaw(float sens, float change) {
  const float threshold = 0.14f + (0.012f - 0.14f) * sens;
  return Smoothstep(threshold, 2.5f * threshold + 0.02f, change);
}

TEST(MotionField, WaitsTwoFramesAfterItsTargetsAreMade) {
  ProbeHost host(MotionParams::kOwn, kWidth, kHeight);
  ASSERT_TRUE(host.Ready());
  double time = 0.0;
  const auto frame = [&](int greyByte) {
    EXPECT_EQ(host.Frame(GreyPicture(greyByte), time += 1.0 / 60), FF_SUCCESS);
    return host.Effect().SeenFields().motion;
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "new instance" : "after a resize that remakes the field");
    // Large changes on both warm-up frames register nothing...
    for (int greyByte : {kBase, kBase + 95}) {
      const TexturePicture motion = frame(greyByte);
      EXPECT_EQ(motion.Max(kRaw), 0.0f);
      EXPECT_EQ(motion.Max(kHistory), 0.0f);
      // ...but the luma of each frame is kept for the next comparison.
      EXPECT_NEAR(motion.Min(kLuma), Byte(greyByte), 1e-3f);
    }
    // The third frame compares against the second.
    EXPECT_EQ(frame(kBase + 95).Max(kRaw), 0.0f);
    const TexturePicture moved = frame(kBase);
    EXPECT_EQ(moved.Min(kRaw), 1.0f);
    EXPECT_EQ(moved.Min(kHistory), 1.0f);
    host.Resize(kWidth, kHeight + 16);
  }
}

TEST(MotionField, MotionSensSetsTheThresholds) {
  struct Case {
    float sens;
    int change;  // in 1/255 steps of luma
  };
  // At 1 a change of 0.012 starts to register and 0.05 registers fully; at 0
  // it takes 0.14 to start and 0.37 to register fully.
  const Case cases[] = {{1.0f, 2}, {1.0f, 8}, {1.0f, 13}, {0.0f, 35}, {0.0f, 60}, {0.0f, 95}};
  ProbeHost host(MotionParams::kOwn, kWidth, kHeight);
  ASSERT_TRUE(host.Ready());
  double time = 0.0;
  for (int warmUp = 0; warmUp < 2; ++warmUp) {
    ASSERT_EQ(host.Frame(GreyPicture(kBase), time += 1.0 / 60), FF_SUCCESS);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "Motion_Sens " << c.sens << ", change " << c.change);
    ASSERT_TRUE(host.Effect().SetParam("Motion_Sens", c.sens));
    ASSERT_EQ(host.Frame(GreyPicture(kBase), time += 1.0 / 60), FF_SUCCESS);
    ASSERT_EQ(host.Frame(GreyPicture(kBase + c.change), time += 1.0 / 60), FF_SUCCESS);
    const TexturePicture& motion = host.Effect().SeenFields().motion;
    // The luma is kept at 16 bits; near the middle of the ramp that moves
    // the result by up to about 0.02.
    const float expected = ExpectedRaw(c.sens, Byte(c.change));
    EXPECT_NEAR(motion.Min(kRaw), expected, 0.03f);
    EXPECT_NEAR(motion.Max(kRaw), expected, 0.03f);
  }
}

struct TrailCase {
  double frameSpacing;
  float motionDecay;
  float keptPerFrame;  // Motion_Decay^(60 dt)
};

class MotionTrail : public ::testing::TestWithParam<TrailCase> {};

TEST_P(MotionTrail, AStillPictureHasNoMotionAndItsTrailFades) {
  const TrailCase c = GetParam();
  ProbeHost host(MotionParams::kOwn, kWidth, kHeight);
  ASSERT_TRUE(host.Ready());
  ASSERT_TRUE(host.Effect().SetParam("Motion_Decay", c.motionDecay));
  double time = 0.0;
  for (int greyByte : {kBase, kBase, kBase, kBase + 95}) {
    ASSERT_EQ(host.Frame(GreyPicture(greyByte), time += c.frameSpacing), FF_SUCCESS);
  }
  float trail = host.Effect().SeenFields().motion.Min(kHistory);
  ASSERT_EQ(trail, 1.0f);
  for (int still = 0; still < 6; ++still) {
    ASSERT_EQ(host.Frame(GreyPicture(kBase + 95), time += c.frameSpacing), FF_SUCCESS);
    const TexturePicture& motion = host.Effect().SeenFields().motion;
    EXPECT_EQ(motion.Max(kRaw), 0.0f);
    const float expected = trail * c.keptPerFrame;
    EXPECT_NEAR(motion.Min(kHistory), expected, 2e-3f) << "still frame " << still;
    EXPECT_NEAR(motion.Max(kHistory), expected, 2e-3f) << "still frame " << still;
    trail = motion.Min(kHistory);
  }
}

INSTANTIATE_TEST_SUITE_P(DecayAndFrameRate, MotionTrail,
                         ::testing::Values(TrailCase{1.0 / 60, 0.94f, 0.94f},
                                           TrailCase{1.0 / 30, 0.94f, 0.94f * 0.94f},
                                           TrailCase{1.0 / 60, 0.5f, 0.5f},
                                           TrailCase{1.0 / 60, 0.0f, 0.0f}));

}  // namespace
}  // namespace fxtest
