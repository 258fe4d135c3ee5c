// The stabilisation group as an effect sees it: which frames run the input
// stabiliser and the motion reveal, how the stabilised alpha follows steps and
// eases flicker, the warm-up after every restart, the pair's size, and what
// the reveal detects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/gl/fields_test_support.h"

namespace fxtest {
namespace {

constexpr int kViewportWidth = 480;  // field 480 x 64
constexpr int kViewportHeight = 64;
constexpr int kInputWidth = 64;
constexpr int kInputHeight = 32;
constexpr int kRevealTrail = 0, kRevealRaw = 1;
constexpr int kAlpha = 3;
// The stabilised copy is 8-bit.
constexpr float kEightBit = 1.5f / 255.0f;

// Grey 0.5 in straight colour, premultiplied by alpha, over the whole input.
hostkit::Image GreyWithAlpha(float alpha, int width = kInputWidth, int height = kInputHeight) {
  return UniformPicture(width, height, {0.5f * alpha, 0.5f * alpha, 0.5f * alpha, alpha});
}

float Quantised(float value) { return std::round(value * 255.0f) / 255.0f; }

float StabilisedAlpha(const ProbeEffect& effect) {
  return effect.SeenFields().input.AtUV(0.5f, 0.5f, kAlpha);
}

struct EasingCase {
  double frameSpacing;
  float edgeSmooth;
  float amin;  // 1 - (0.9 Edge_Smooth)^(60 dt)
};

class InputStabiliserEasing : public ::testing::TestWithParam<EasingCase> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.Ready());
    ASSERT_TRUE(host_.Effect().SetParam("Edge_Smooth", GetParam().edgeSmooth));
  }

  // One frame of the uniform grey picture at `alpha`; the stabilised alpha.
  float Frame(float alpha) {
    EXPECT_EQ(host_.Frame(GreyWithAlpha(alpha), time_ += GetParam().frameSpacing), FF_SUCCESS);
    const ProbeEffect::FieldsSeen& seen = host_.Effect().SeenFields();
    EXPECT_NE(seen.inputTexture, seen.hostInputTexture) << "later passes read the copy";
    return StabilisedAlpha(host_.Effect());
  }

  const TexturePicture& Stabilised() { return host_.Effect().SeenFields().input; }

 private:
  ProbeHost host_{MotionParams::kOwn, kViewportWidth, kViewportHeight};
  double time_ = 0.0;
};

TEST_P(InputStabiliserEasing, EasesFlickerByAminAndFollowsLargeStepsAtOnce) {
  const float amin = GetParam().amin;
  // Warm-up: the current alpha passes through.
  EXPECT_NEAR(Frame(0.6f), Quantised(0.6f), kEightBit);
  float previous = Frame(0.7f);
  EXPECT_NEAR(previous, Quantised(0.7f), kEightBit);
  // A flicker of 0.1 is followed by amin per frame.
  for (float alpha : {0.6f, 0.7f, 0.6f, 0.7f}) {
    const float stabilised = Frame(alpha);
    EXPECT_NEAR(stabilised, previous + amin * (Quantised(alpha) - previous), kEightBit)
        << "flicker to " << alpha;
    // The colour is kept: grey 0.5 in straight colour.
    EXPECT_NEAR(Stabilised().AtUV(0.5f, 0.5f, 0) / stabilised, 0.5f, 0.01f);
    previous = stabilised;
  }
  // Steps of 0.45 or more are followed at once, down to nothing at all.
  EXPECT_EQ(Frame(0.0f), 0.0f);
  EXPECT_EQ(Stabilised().Max(0), 0.0f) << "no colour is kept";
  EXPECT_EQ(Frame(1.0f), 1.0f);
}

// Eased 8-bit alpha must arrive: a step under half a level rounds back to the
// previous value, which left a faint alpha behind wherever the subject had been.
TEST_P(InputStabiliserEasing, SmallChangesEaseAllTheWayToTheNewAlpha) {
  const auto easeTo = [&](float alpha) {
    float stabilised = 0.0f;
    for (int frame = 0; frame < 30; ++frame) stabilised = Frame(alpha);  // a level a frame at least
    return stabilised;
  };
  easeTo(0.06f);  // warm-up, then settled
  EXPECT_EQ(easeTo(0.0f), 0.0f) << "eased out";
  EXPECT_EQ(Stabilised().Max(0), 0.0f) << "no colour is kept";
  EXPECT_FLOAT_EQ(easeTo(0.06f), Quantised(0.06f)) << "eased in from nothing";
  easeTo(1.0f);
  EXPECT_FLOAT_EQ(easeTo(0.95f), Quantised(0.95f)) << "eased down";
  EXPECT_EQ(easeTo(1.0f), 1.0f) << "eased up to full";
}

INSTANTIATE_TEST_SUITE_P(EdgeSmoothAndFrameRate, InputStabiliserEasing,
                         ::testing::Values(EasingCase{1.0 / 60, 0.8f, 0.28f},
                                           EasingCase{1.0 / 30, 0.8f, 1.0f - 0.72f * 0.72f},
                                           EasingCase{1.0 / 60, 1.0f, 0.1f}));

struct DecisionCase {
  const char* what;
  MotionParams motionParams;
  float scope;  // 0 "Full Frame", 1 "Person"
  float edgeSmooth;
  float motionMode;  // ignored by an effect with its own motion parameters
  float motion;
  bool stabilised;
  bool revealed;
};

class StabilisationDecision : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(StabilisationDecision, RunsTheStabiliserAndTheRevealWhenWanted) {
  const DecisionCase c = GetParam();
  ProbeHost host(c.motionParams, kViewportWidth, kViewportHeight);
  ASSERT_TRUE(host.Ready());
  ProbeEffect& effect = host.Effect();
  ASSERT_TRUE(effect.SetParam("Scope", c.scope));
  ASSERT_TRUE(effect.SetParam("Edge_Smooth", c.edgeSmooth));
  if (c.motionParams == MotionParams::kFramework) {
    ASSERT_TRUE(effect.SetParam("Motion_Mode", c.motionMode));
    ASSERT_TRUE(effect.SetParam("Motion", c.motion));
  }
  ASSERT_EQ(host.Frame(GreyWithAlpha(0.6f), 0.0), FF_SUCCESS);
  const ProbeEffect::FieldsSeen& seen = effect.SeenFields();
  EXPECT_EQ(seen.inputTexture != seen.hostInputTexture, c.stabilised);
  EXPECT_EQ(effect.SeenMainInputs().revealTexture != 0, c.revealed);
}

INSTANTIATE_TEST_SUITE_P(
    ScopeEdgeSmoothAndReveal, StabilisationDecision,
    ::testing::Values(
        DecisionCase{"person, smoothing", MotionParams::kOwn, 1, 0.8f, 0, 1, true, false},
        DecisionCase{"person, no smoothing", MotionParams::kOwn, 1, 0.0f, 0, 1, false, false},
        DecisionCase{"full frame", MotionParams::kOwn, 0, 0.8f, 0, 1, false, false},
        DecisionCase{"full frame, reveal", MotionParams::kFramework, 0, 0.8f, 1, 1, true, true},
        DecisionCase{"full frame, reveal, no smoothing", MotionParams::kFramework, 0, 0.0f, 1, 1,
                     true, true},
        DecisionCase{"reveal at Motion 0", MotionParams::kFramework, 1, 0.0f, 1, 0, false, false},
        DecisionCase{"framework motion, no motion mode", MotionParams::kFramework, 1, 0.8f, 0, 1,
                     true, false}));

// After every restart the first two passes output the current alpha, so old
// content never eases it.
TEST(InputStabiliser, WarmsUpAgainAfterBeingOffAndAfterANewGLSetUp) {
  ProbeHost host(MotionParams::kOwn, kViewportWidth, kViewportHeight);
  ASSERT_TRUE(host.Ready());
  double time = 0.0;
  float alpha = 0.6f;
  const auto flicker = [&]() {
    alpha = alpha == 0.6f ? 0.7f : 0.6f;
    EXPECT_EQ(host.Frame(GreyWithAlpha(alpha), time += 1.0 / 60), FF_SUCCESS);
    return StabilisedAlpha(host.Effect());
  };
  const auto expectWarmUpThenEasing = [&](const char* what) {
    SCOPED_TRACE(what);
    for (int warmUp = 0; warmUp < 2; ++warmUp) {
      const float stabilised = flicker();
      EXPECT_NEAR(stabilised, Quantised(alpha), kEightBit) << "warm-up frame " << warmUp;
    }
    const float eased = flicker();
    EXPECT_GT(std::abs(eased - Quantised(alpha)), 0.05f) << "eased from the third frame";
  };
  expectWarmUpThenEasing("first frames");

  ASSERT_TRUE(host.Effect().SetParam("Edge_Smooth", 0.0f));
  flicker();
  EXPECT_EQ(host.Effect().SeenFields().inputTexture, host.Effect().SeenFields().hostInputTexture);
  ASSERT_TRUE(host.Effect().SetParam("Edge_Smooth", 0.8f));
  expectWarmUpThenEasing("switched off and on");

  ASSERT_TRUE(host.SetUpAgain());
  expectWarmUpThenEasing("GL set-up again");
}

struct PairSizeCase {
  float renderScale;  // the Render_Scale option: 1 "Full", 3 "50%"
  int expectedWidth;
  int expectedHeight;
};

class InputStabiliserPair : public ::testing::TestWithParam<PairSizeCase> {};

// A 1920 x 1080 picture in a 1920 x 1088 texture: the copy keeps the
// texture's layout, the picture in its lower 1080 rows.
TEST_P(InputStabiliserPair, HasTheTexturesSizeLimitedToTheScaledSize) {
  const PairSizeCase c = GetParam();
  ProbeHost host(MotionParams::kOwn, 1920, 1080);
  ASSERT_TRUE(host.Ready());
  ASSERT_TRUE(host.Effect().SetParam("Render_Scale", c.renderScale));
  // Opaque on the left half of the picture, transparent on the right.
  const hostkit::Image picture = MakePicture(1920, 1080, [](int x, int) {
    return Rgba{0, 0, 0, x < 960 ? 1.0f : 0.0f};
  });
  ASSERT_EQ(host.Frame(picture, 0.0, 1920, 1088), FF_SUCCESS);
  const TexturePicture& input = host.Effect().SeenFields().input;
  EXPECT_EQ(input.width, c.expectedWidth);
  EXPECT_EQ(input.height, c.expectedHeight);
  EXPECT_EQ(input.AtUV(0.25f, 0.5f, kAlpha), 1.0f);
  EXPECT_EQ(input.AtUV(0.75f, 0.5f, kAlpha), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(RenderScale, InputStabiliserPair,
                         ::testing::Values(PairSizeCase{1.0f, 1920, 1088},
                                           PairSizeCase{3.0f, 960, 540}));

// A white 6 x 6 square moving 3 texels a frame over opaque black.
hostkit::Image SquareAt(int left, int width = kInputWidth, int height = kInputHeight) {
  return MakePicture(width, height, [&](int x, int y) {
    const bool inside = x >= left && x < left + 6 && y >= 12 && y < 18;
    return inside ? Rgba{1, 1, 1, 1} : Rgba{0, 0, 0, 1};
  });
}

class MotionReveal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.Ready());
    ASSERT_TRUE(host_.Effect().SetParam("Motion_Mode", 1.0f));
  }

  // One frame with the square moved on; returns the reveal field the main
  // program was given.
  TexturePicture Step(int width = kInputWidth, int height = kInputHeight) {
    left_ += 3;
    EXPECT_EQ(host_.Frame(SquareAt(left_, width, height), time_ += 1.0 / 60), FF_SUCCESS);
    return host_.Effect().SeenMainInputs().reveal;
  }
  // Raw reveal at the square's centre and far from it.
  float RawAtSquare(const TexturePicture& reveal) const {
    return reveal.AtUV((static_cast<float>(left_) + 3.0f) / kInputWidth, 15.0f / kInputHeight,
                       kRevealRaw);
  }

  ProbeHost host_{MotionParams::kFramework, kViewportWidth, kViewportHeight};
  int left_ = 4;
  double time_ = 0.0;
};

TEST_F(MotionReveal, DetectsTheMovingSquareAfterItsWarmUp) {
  for (int warmUp = 0; warmUp < 2; ++warmUp) {
    const TexturePicture reveal = Step();
    ASSERT_EQ(reveal.width, kInputWidth) << "the reveal has the stabiliser pair's size";
    ASSERT_EQ(reveal.height, kInputHeight);
    EXPECT_EQ(reveal.Max(kRevealRaw), 0.0f);
  }
  const TexturePicture reveal = Step();
  EXPECT_EQ(RawAtSquare(reveal), 1.0f);
  EXPECT_EQ(reveal.At(kInputWidth - 1, kInputHeight - 1, kRevealRaw), 0.0f);
  EXPECT_EQ(reveal.At(kInputWidth - 1, kInputHeight - 1, kRevealTrail), 0.0f);
}

TEST_F(MotionReveal, WarmsUpAgainWhenItRestartsOrThePairIsRemade) {
  for (int frame = 0; frame < 3; ++frame) Step();
  ASSERT_EQ(RawAtSquare(Step()), 1.0f);

  // A frame without the reveal (the stabiliser keeps running), then it is
  // wanted again.
  ASSERT_TRUE(host_.Effect().SetParam("Motion_Mode", 0.0f));
  Step();
  ASSERT_TRUE(host_.Effect().SetParam("Motion_Mode", 1.0f));
  EXPECT_EQ(Step().Max(kRevealRaw), 0.0f) << "first frame after the restart";
  EXPECT_EQ(Step().Max(kRevealRaw), 0.0f) << "second frame after the restart";
  EXPECT_EQ(RawAtSquare(Step()), 1.0f);

  // A new input size remakes both pairs at that size.
  constexpr int kWider = 80, kTaller = 40;
  for (int frame = 0; frame < 2; ++frame) {
    const TexturePicture reveal = Step(kWider, kTaller);
    EXPECT_EQ(reveal.width, kWider);
    EXPECT_EQ(reveal.height, kTaller);
    EXPECT_EQ(reveal.Max(kRevealRaw), 0.0f) << "frame " << frame << " after the resize";
  }
  EXPECT_GT(Step(kWider, kTaller).Max(kRevealRaw), 0.99f);
}

// The trail is 8-bit: a decay step under half a level rounds back to the same
// level, which left a faint trail for good (at Motion_Decay 0.999, any trail).
TEST_F(MotionReveal, TrailFadesAwayOnceTheMovementStops) {
  struct Case {
    float motionDecay;
    int stillFrames;  // enough at one level a frame at least
  };
  for (const Case c : {Case{0.92f, 80}, Case{0.999f, 260}}) {
    ASSERT_TRUE(host_.Effect().SetParam("Motion_Decay", c.motionDecay));
    left_ = 4;
    for (int frame = 0; frame < 6; ++frame) Step();
    ASSERT_GT(host_.Effect().SeenMainInputs().reveal.Max(kRevealTrail), 0.99f);
    for (int frame = 0; frame < c.stillFrames; ++frame) {
      ASSERT_EQ(host_.Frame(SquareAt(left_, kInputWidth, kInputHeight), time_ += 1.0 / 60),
                FF_SUCCESS);
    }
    EXPECT_EQ(host_.Effect().SeenMainInputs().reveal.Max(kRevealTrail), 0.0f)
        << "Motion_Decay " << c.motionDecay;
  }
}

// Alpha appearing over black leaves the premultiplied colour at 0: the motion
// field, which compares luma, sees nothing; the reveal, which also compares
// alpha, sees it.
TEST_F(MotionReveal, SeesAlphaChangesTheMotionFieldDoesNot) {
  double time = 0.0;
  for (int frame = 0; frame < 6; ++frame) {
    const float alpha = frame % 2 == 0 ? 0.0f : 1.0f;
    const hostkit::Image picture = MakePicture(kInputWidth, kInputHeight, [&](int x, int y) {
      return x >= 20 && x < 40 && y >= 8 && y < 24 ? Rgba{0, 0, 0, alpha} : Rgba{0, 0, 0, 0};
    });
    ASSERT_EQ(host_.Frame(picture, time += 1.0 / 60), FF_SUCCESS);
  }
  EXPECT_EQ(host_.Effect().SeenMainInputs().reveal.AtUV(0.47f, 0.5f, kRevealRaw), 1.0f);
  EXPECT_EQ(host_.Effect().SeenFields().motion.Max(1), 0.0f);
}

}  // namespace
}  // namespace fxtest
