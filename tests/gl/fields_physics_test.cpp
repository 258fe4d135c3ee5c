// The physics field as an effect sees it: the body velocity measured from a
// moving picture, the spring that lags and overshoots, its bounds, the frame
// interval it integrates with, and when the inertia low-pass runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/gl/fields_test_support.h"

namespace fxtest {
namespace {

constexpr int kWidth = 480;  // field 480 x 120, one field texel per input pixel
constexpr int kHeight = 120;
constexpr int kVelX = 0, kVelY = 1, kDispX = 2, kDispY = 3;

// An opaque disc with a luma texture that moves with it, on transparency;
// positions in input pixels.
hostkit::Image DiscAt(int width, int height, float centreX, float centreY, float radius) {
  return MakePicture(width, height, [&](int x, int y) {
    const float dx = static_cast<float>(x) + 0.5f - centreX;
    const float dy = static_cast<float>(y) + 0.5f - centreY;
    const float coverage = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
    const float luma = 0.5f + 0.3f * std::sin(dx * 0.4f) * std::cos(dy * 0.4f);
    return Rgba{luma * coverage, luma * coverage, luma * coverage, coverage};
  });
}

hostkit::Image DiscAt(float centreX) { return DiscAt(kWidth, kHeight, centreX, 60.0f, 30.0f); }

struct VelocityCase {
  float pixelsPerFrame;
};

class BodyVelocity : public ::testing::TestWithParam<VelocityCase> {};

// 2 pixels a frame at 60 frames per second is 0.25 uv per second across.
TEST_P(BodyVelocity, FollowsAMovingDiscAndIsZeroForAStillOne) {
  const float speed = GetParam().pixelsPerFrame;
  ProbeHost host(MotionParams::kOwn, kWidth, kHeight);
  ASSERT_TRUE(host.Ready());
  float x = 240.0f;
  for (int frame = 0; frame < 10; ++frame) {
    x += speed;
    ASSERT_EQ(host.Frame(DiscAt(x), frame / 60.0), FF_SUCCESS);
  }
  const TexturePicture& physics = host.Effect().SeenFields().physics;
  const float u = x / kWidth;
  const float vx = physics.AtUV(u, 0.5f, kVelX);
  const float vy = physics.AtUV(u, 0.5f, kVelY);
  const float expected = speed * 60.0f / kWidth;
  if (speed == 0.0f) {
    for (int channel : {kVelX, kVelY}) {
      EXPECT_EQ(physics.Min(channel), 0.0f);
      EXPECT_EQ(physics.Max(channel), 0.0f);
    }
  } else {
    // The smoothed mask lags the picture and the solve is regularised, so the
    // measurement is of the right order rather than exact.
    EXPECT_GT(vx / expected, 0.4f) << "vx " << vx << ", moving at " << expected;
    EXPECT_LT(vx / expected, 1.5f) << "vx " << vx << ", moving at " << expected;
    EXPECT_LT(std::abs(vy), 0.3f * std::abs(vx));
  }
  // Far from the disc nothing moves.
  EXPECT_EQ(physics.AtUV(0.05f, 0.5f, kVelX), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Directions, BodyVelocity,
                         ::testing::Values(VelocityCase{2.0f}, VelocityCase{-2.0f},
                                           VelocityCase{0.0f}));

struct SpringCase {
  float inertia;
  bool driven;
};

class Spring : public ::testing::TestWithParam<SpringCase> {};

// At 30 frames per second: 4 pixels a frame for 10 frames, then a stop.
TEST_P(Spring, LagsBehindAMovingBodyAndSwingsPastRestAfterItStops) {
  const SpringCase c = GetParam();
  ProbeHost host(MotionParams::kOwn, kWidth, kHeight);
  ASSERT_TRUE(host.Ready());
  ASSERT_TRUE(host.Effect().SetParam("Inertia", c.inertia));
  const float stopX = 200.0f;
  const float u = stopX / kWidth;
  float x = stopX - 40.0f;
  int frame = 0;
  float lagWhileMoving = 0.0f;
  for (; frame < 10; ++frame) {
    x += 4.0f;
    ASSERT_EQ(host.Frame(DiscAt(x), frame / 30.0), FF_SUCCESS);
    const TexturePicture& physics = host.Effect().SeenFields().physics;
    lagWhileMoving = std::min(lagWhileMoving, physics.AtUV(x / kWidth, 0.5f, kDispX));
  }
  ASSERT_EQ(x, stopX);
  std::vector<float> afterStop;
  for (; frame < 35; ++frame) {
    ASSERT_EQ(host.Frame(DiscAt(x), frame / 30.0), FF_SUCCESS);
    afterStop.push_back(host.Effect().SeenFields().physics.AtUV(u, 0.5f, kDispX));
  }
  const auto peak = std::max_element(afterStop.begin(), afterStop.end());
  const float swingBack = *std::min_element(peak, afterStop.end());
  if (c.driven) {
    EXPECT_LT(lagWhileMoving, -0.01f) << "the spring trails a body moving right";
    EXPECT_GT(*peak, 0.02f) << "the stop throws it forward";
    EXPECT_LT(swingBack, -0.005f) << "and it swings back past rest";
    EXPECT_LT(std::abs(afterStop.back()), 0.5f * *peak) << "then settles";
  } else {
    EXPECT_EQ(lagWhileMoving, 0.0f);
    EXPECT_EQ(*peak, 0.0f);
    EXPECT_EQ(swingBack, 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Inertia, Spring,
                         ::testing::Values(SpringCase{1.0f, true}, SpringCase{0.0f, false}));

// Sudden starts and stops at full inertia drive the spring as hard as it goes.
TEST(Spring, DisplacementStaysWithinItsBounds) {
  ProbeHost host(MotionParams::kOwn, kWidth, kHeight);
  ASSERT_TRUE(host.Ready());
  ASSERT_TRUE(host.Effect().SetParam("Inertia", 2.0f));
  float x = 120.0f;
  float largest = 0.0f;
  for (int frame = 0; frame < 24; ++frame) {
    const int phase = (frame / 6) % 4;  // right, still, left, still
    x += phase == 0 ? 8.0f : phase == 2 ? -8.0f : 0.0f;
    ASSERT_EQ(host.Frame(DiscAt(x), frame / 30.0), FF_SUCCESS);
    const TexturePicture& physics = host.Effect().SeenFields().physics;
    for (int channel : {kDispX, kDispY}) {
      largest = std::max({largest, physics.Max(channel), -physics.Min(channel)});
    }
  }
  // 0.08 as a 16-bit float is 0.080017.
  EXPECT_LE(largest, 0.0801f);
  EXPECT_GT(largest, 0.079f) << "the motion was meant to reach the bound";
}

TEST(FrameInterval, IsTheClampedHostTimeStepAndRestartsWithTheFields) {
  struct Step {
    double hostTime;
    float expected;
    const char* what;
  };
  const Step steps[] = {
      {10.0, 1.0f / 60, "the first frame"},
      {10.001, 1.0f / 240, "a frame rate above 240 per second"},
      {11.001, 1.0f / 15, "a stall of a second"},
      {10.5, 1.0f / 60, "the host clock jumping back"},
      {10.5, 1.0f / 60, "the host clock standing still"},
      {10.5 + 1.0 / 30, 1.0f / 30, "30 frames per second"},
  };
  ProbeHost host(MotionParams::kOwn, kWidth, kHeight);
  ASSERT_TRUE(host.Ready());
  const hostkit::Image picture = DiscAt(240.0f);
  for (const Step& step : steps) {
    ASSERT_EQ(host.Frame(picture, step.hostTime), FF_SUCCESS);
    EXPECT_FLOAT_EQ(host.Effect().SeenFields().frameInterval, step.expected) << step.what;
  }
  // New field targets (another aspect ratio) start the measurement afresh.
  host.Resize(kWidth, 2 * kHeight);
  ASSERT_EQ(host.Frame(picture, 10.5 + 2.0 / 30), FF_SUCCESS);
  EXPECT_FLOAT_EQ(host.Effect().SeenFields().frameInterval, 1.0f / 60);
}

// The physics texture sampled the way the low-pass samples it: bilinear,
// clamped to the edge.
float Bilinear(const TexturePicture& picture, float u, float v, int channel) {
  const float x = std::clamp(u, 0.0f, 1.0f) * static_cast<float>(picture.width) - 0.5f;
  const float y = std::clamp(v, 0.0f, 1.0f) * static_cast<float>(picture.height) - 0.5f;
  const float x0 = std::floor(x), y0 = std::floor(y);
  const float fx = x - x0, fy = y - y0;
  const auto at = [&](float xi, float yi) {
    return picture.At(std::clamp(static_cast<int>(xi), 0, picture.width - 1),
                      std::clamp(static_cast<int>(yi), 0, picture.height - 1), channel);
  };
  return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
         (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
}

// The 9-tap golden-angle disc average of the displacement, as the main
// program would otherwise take it per pixel.
float LowPassed(const TexturePicture& physics, float u, float v, float aspectYX, int channel) {
  float sum = 0.0f;
  for (int k = 0; k < 9; ++k) {
    const float angle = 2.39996f * static_cast<float>(k);
    const float radius = k == 0 ? 0.0f : 0.04f * std::sqrt(static_cast<float>(k) / 8.0f);
    const float weight = k == 0 ? 2.0f : 1.0f;
    sum += weight * Bilinear(physics, u + std::cos(angle) * radius * aspectYX,
                             v + std::sin(angle) * radius, channel);
  }
  return sum / 10.0f;
}

// Both outputs are 16:9, so the field (480 x 270) and its targets stay the
// same across the resize; only the scaled output size changes.
TEST(InertiaLowpass, RunsForA3840x2160OutputButNotFor1920x1080) {
  constexpr int kInputWidth = 480, kInputHeight = 270;
  ProbeHost host(MotionParams::kOwn, 1920, 1080);
  ASSERT_TRUE(host.Ready());
  const auto disc = [](float x) { return DiscAt(kInputWidth, kInputHeight, x, 135.0f, 40.0f); };
  float x = 200.0f;
  double time = 0.0;
  const auto frame = [&]() {
    x += 3.0f;
    time += 1.0 / 60;
    EXPECT_EQ(host.Frame(disc(x), time), FF_SUCCESS);
    return host.Effect().SeenFields();
  };
  for (int warmUp = 0; warmUp < 6; ++warmUp) frame();

  const ProbeEffect::FieldsSeen before = frame();
  const ProbeEffect::FieldsSeen after = frame();
  ASSERT_FALSE(after.inertia.IsEmpty()) << "generic inertia makes the inertia field";
  EXPECT_NE(before.physics.rgba, after.physics.rgba) << "the spring moved";
  EXPECT_EQ(before.inertia.rgba, after.inertia.rgba) << "but no low-pass ran at 1920 x 1080";
  EXPECT_EQ(host.Effect().SeenMainInputs().inertiaPre, 0.0f);

  host.Resize(3840, 2160);
  const ProbeEffect::FieldsSeen large = frame();
  EXPECT_EQ(host.Effect().SeenMainInputs().inertiaPre, 1.0f);
  EXPECT_EQ(large.inertia.Min(3), 1.0f) << "the low-pass wrote every texel";
  EXPECT_EQ(large.inertia.Max(2), 0.0f);
  const float aspectYX = 2160.0f / 3840.0f;
  float largestDisplacement = 0.0f;
  for (float u : {0.3f, 0.45f, 0.5f, 0.55f, 0.7f}) {
    for (float v : {0.35f, 0.5f, 0.65f}) {
      for (int channel : {0, 1}) {
        const float expected = LowPassed(large.physics, u, v, aspectYX, kDispX + channel);
        largestDisplacement = std::max(largestDisplacement, std::abs(expected));
        EXPECT_NEAR(Bilinear(large.inertia, u, v, channel), expected, 1e-3f)
            << "at (" << u << ", " << v << ") channel " << channel;
      }
    }
  }
  EXPECT_GT(largestDisplacement, 0.002f) << "the comparison was meant to see a moving spring";

  // With Inertia at 0 the low-pass is skipped even for a large output.
  ASSERT_TRUE(host.Effect().SetParam("Inertia", 0.0f));
  const ProbeEffect::FieldsSeen skipped = frame();
  EXPECT_EQ(skipped.inertia.rgba, large.inertia.rgba);
}

}  // namespace
}  // namespace fxtest
