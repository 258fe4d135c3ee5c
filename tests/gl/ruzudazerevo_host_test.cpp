// The smoke effect driven through the real shared library as a host drives it:
// a keyed, striped figure that walks or stands, one frame per 1/60 s of host
// time, and properties of the premultiplied float pictures that come back.
//
// Puffs take their ages from the shader clock, which follows the host time
// only under FX_DEMO_CLOCK; CTest runs this suite in a process that starts with
// it, so every picture is repeatable.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/gl/picture_check.h"
#include "tests/gl/ruzudazerevo_host_support.h"
#include "tests/gl/shared_gl_context.h"
#include "tools/hostkit/png_file.h"

namespace {

using smoke_host::Figure;
using smoke_host::kFrameInterval;
using smoke_host::kHeight;
using smoke_host::Sequence;
using smoke_host::Track;

constexpr float kDefaultKeep = 0.7f;
// The outline's tent is a pixel or two wide: pixels this close to a standing
// figure's silhouette may carry it.
constexpr int kOutlineReach = 3;
// The 8-bit input through the float pipeline.
constexpr float kInputTolerance = 2e-3f;

// The figure walks right at half a picture height per second for two seconds,
// then stands.
constexpr int kWalkFrames = 120;
constexpr int kStandFrames = 64;
constexpr float kWalkStart = 0.2f;
constexpr float kWalkSpeed = 0.5f;

float WalkingLeft(int frame) {
  return kWalkStart +
         kWalkSpeed * static_cast<float>(std::min(frame, kWalkFrames - 1) * kFrameInterval);
}

Figure WalkingFigure(int frame) {
  Figure figure;
  figure.left = WalkingLeft(frame);
  return figure;
}

// The instances of the walking figure's run, in the order they render each
// frame; all but the first stop once their test has what it needs.
enum WalkingTrack {
  kDefaults,
  kMixZero,
  kTwin,
  kAmountZero,
  kKeepZero,
  kFullFrame,
  kNoInertia,
  kStudio3D
};

// The second of walking over which the two Inertia settings are compared.
constexpr int kInertiaFrom = 30;
constexpr int kInertiaTo = 90;

const Sequence& WalkingRun() {
  static const Sequence run = smoke_host::RenderSequence(
      {
          {{}, kWalkFrames + kStandFrames},
          {{{"Mix", 0.0f}}, 8},
          {{}, 8},  // the default settings again
          {{{"Amount", 0.0f}}, 10},
          {{{"Keep", 0.0f}}, 8},
          // Spread and Inertia 0 keep every puff where its birth point says.
          {{{"Scope", 0.0f}, {"Spread", 0.0f}, {"Inertia", 0.0f}}, 18},
          {{{"Inertia", 0.0f}}, kInertiaTo},
          {{{"Studio_3D", 1.0f}}, 4},
      },
      0.0, WalkingFigure);
  return run;
}

// The same figure standing from the first frame.
enum StillTrack { kStillDefaults, kStillNoOutline };

const Sequence& StillRun() {
  static const Sequence run = smoke_host::RenderSequence({{{}, 10}, {{{"Outline", 0.0f}}, 10}}, 0.0,
                                                         [](int) { return WalkingFigure(0); });
  return run;
}

// Pixels that are neither the figure nor near its outline.
std::vector<bool> OutsideSilhouette(const hostkit::Image& input) {
  const std::vector<bool> band = smoke_host::EdgeBand(input, kOutlineReach);
  std::vector<bool> outside(band.size());
  for (size_t pixel = 0; pixel < band.size(); ++pixel) {
    outside[pixel] = !band[pixel] && input.rgba[pixel * 4 + 3] == 0;
  }
  return outside;
}

int CountPuffsWhere(const hostkit::FloatImage& picture, const std::vector<bool>& where) {
  int count = 0;
  for (size_t pixel = 0; pixel < where.size(); ++pixel) {
    count += where[pixel] && smoke_host::IsPuff(&picture.rgba[pixel * 4]) ? 1 : 0;
  }
  return count;
}

// Puffs in the columns whose centres lie within [fromX, toX) picture heights.
int CountPuffsBetween(const hostkit::FloatImage& picture, float fromX, float toX) {
  int count = 0;
  for (uint32_t y = 0; y < picture.height; ++y) {
    for (uint32_t x = 0; x < picture.width; ++x) {
      const float centre = (static_cast<float>(x) + 0.5f) / static_cast<float>(kHeight);
      if (centre >= fromX && centre < toX && smoke_host::IsPuff(picture.Pixel(x, y))) ++count;
    }
  }
  return count;
}

// Exterior pixels next to the silhouette that carry a clear, light line.
int CountOutlinePixels(const hostkit::FloatImage& picture, const hostkit::Image& input) {
  const std::vector<bool> band = smoke_host::EdgeBand(input, 1);
  int count = 0;
  for (size_t pixel = 0; pixel < band.size(); ++pixel) {
    const float* p = &picture.rgba[pixel * 4];
    const bool light = p[3] >= 0.2f && std::min({p[0], p[1], p[2]}) >= 0.9f * p[3];
    count += band[pixel] && input.rgba[pixel * 4 + 3] == 0 && light ? 1 : 0;
  }
  return count;
}

class SmokeHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("FX_DEMO_CLOCK"), nullptr)
        << "run under the demonstration clock (ctest -R smoke_host), so that puffs age with "
           "the host time";
    ASSERT_TRUE(fxtest::UseSharedGLContext());
  }
  void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }
};

TEST_F(SmokeHostTest, StillFigureShowsOnlyTheDimmedInputAndItsOutline) {
  const Sequence& run = StillRun();
  ASSERT_EQ(run.pictures[kStillDefaults].size(), 10u);
  const hostkit::Image& input = run.inputs.front();
  const std::vector<bool> band = smoke_host::EdgeBand(input, kOutlineReach);
  for (size_t frame = 0; frame < run.pictures[kStillDefaults].size(); ++frame) {
    const hostkit::FloatImage& picture = run.pictures[kStillDefaults][frame];
    EXPECT_EQ(smoke_host::CountPuffs(picture), 0) << "frame " << frame;
    EXPECT_EQ(
        smoke_host::CountOtherThanDimmedInputAndLine(picture, input, kDefaultKeep, kInputTolerance),
        0)
        << "frame " << frame;
    // The line keeps to the silhouette and is there all along it.
    EXPECT_TRUE(fxtest::PicturesMatch(
        picture, smoke_host::Except(smoke_host::DimmedInput(input, kDefaultKeep), picture, band),
        kInputTolerance, "smoke_still_beside_the_line_frame" + std::to_string(frame)));
    EXPECT_GE(CountOutlinePixels(picture, input), 60) << "frame " << frame;
  }
}

TEST_F(SmokeHostTest, OutlineZeroDrawsNoLine) {
  const Sequence& run = StillRun();
  ASSERT_EQ(run.pictures[kStillNoOutline].size(), 10u);
  for (size_t frame = 0; frame < run.pictures[kStillNoOutline].size(); ++frame) {
    EXPECT_TRUE(fxtest::PicturesMatch(run.pictures[kStillNoOutline][frame],
                                      smoke_host::DimmedInput(run.inputs[frame], kDefaultKeep),
                                      kInputTolerance,
                                      "smoke_outline_zero_frame" + std::to_string(frame)));
  }
}

TEST_F(SmokeHostTest, WalkingFigureSmokesOutsideItsSilhouette) {
  const Sequence& run = WalkingRun();
  ASSERT_EQ(run.pictures[kDefaults].size(), size_t{kWalkFrames + kStandFrames});
  // Counted per half second: puffs show up early and keep coming while the
  // figure walks.
  for (int from = 0; from < kWalkFrames; from += 30) {
    int outside = 0;
    int framesWithOutside = 0;
    for (int frame = from; frame < from + 30; ++frame) {
      const int count =
          CountPuffsWhere(run.pictures[kDefaults][frame], OutsideSilhouette(run.inputs[frame]));
      outside += count;
      framesWithOutside += count > 0 ? 1 : 0;
    }
    EXPECT_GE(outside, 200) << "frames " << from << " to " << from + 29;
    EXPECT_GE(framesWithOutside, 20) << "frames " << from << " to " << from + 29;
  }
  for (int frame = 0; frame < kWalkFrames + kStandFrames; ++frame) {
    EXPECT_EQ(smoke_host::FirstInvalidPixel(run.pictures[kDefaults][frame]), "")
        << "frame " << frame;
  }
}

// The body's velocity carries the puffs along without cutting any of them
// off: with or without the carry the smoke covers about as much.
TEST_F(SmokeHostTest, InertiaMovesPuffsWithoutLosingThem) {
  const Sequence& run = WalkingRun();
  ASSERT_EQ(run.pictures[kNoInertia].size(), size_t{kInertiaTo});
  int carried = 0;
  int still = 0;
  for (int frame = kInertiaFrom; frame < kInertiaTo; ++frame) {
    carried += smoke_host::CountPuffs(run.pictures[kDefaults][frame]);
    still += smoke_host::CountPuffs(run.pictures[kNoInertia][frame]);
  }
  ASSERT_GT(still, 1000);
  const double ratio = static_cast<double>(carried) / static_cast<double>(still);
  EXPECT_GT(ratio, 1.0 / 1.5) << carried << " puff pixels with Inertia 1, " << still << " with 0";
  EXPECT_LT(ratio, 1.5) << carried << " puff pixels with Inertia 1, " << still << " with 0";
}

TEST_F(SmokeHostTest, PuffsGoWhenTheFigureStops) {
  const Sequence& run = WalkingRun();
  ASSERT_EQ(run.pictures[kDefaults].size(), size_t{kWalkFrames + kStandFrames});
  int lastWithPuffs = -1;
  for (int frame = 0; frame < kWalkFrames + kStandFrames; ++frame) {
    if (smoke_host::CountPuffs(run.pictures[kDefaults][frame]) > 0) lastWithPuffs = frame;
  }
  // The motion history keeps 0.94 per frame: the moving subject's aim starts
  // to fall when it falls below 0.45, some 13 frames after the last change,
  // and is 0 below 0.25, some 23 frames after it. The moving subject follows
  // with a time constant of 0.25 s and lets nothing through below 0.08: the
  // puffs stay a while, then fade out over about half a second, and are gone
  // some 50 frames (0.85 s) after the figure stopped.
  EXPECT_GE(lastWithPuffs, kWalkFrames + 25);
  EXPECT_LE(lastWithPuffs, kWalkFrames + 55);
  const auto smokeAt = [&](int frame) {
    const hostkit::FloatImage& picture = run.pictures[kDefaults][frame];
    const hostkit::Image& input = run.inputs[frame];
    double sum = 0.0;
    for (size_t pixel = 0; pixel < size_t{picture.width} * picture.height; ++pixel) {
      if (!smoke_host::IsDimmedInputUnderLine(picture, input, pixel, kDefaultKeep,
                                              kInputTolerance)) {
        sum += picture.rgba[pixel * 4 + 3];
      }
    }
    return sum;
  };
  // Over the last fifth of a second the smoke thins to less than half.
  EXPECT_GT(smokeAt(lastWithPuffs - 12), 2.0 * smokeAt(lastWithPuffs))
      << "the puffs fade before they go";
  // The faintest of it, below a clear puff's coverage, is gone a few frames
  // later, and nothing comes back.
  const int clearFrom = lastWithPuffs + 4;
  ASSERT_LT(clearFrom + 10, kWalkFrames + kStandFrames);
  for (int frame = clearFrom; frame < kWalkFrames + kStandFrames; ++frame) {
    EXPECT_EQ(smoke_host::CountOtherThanDimmedInputAndLine(
                  run.pictures[kDefaults][frame], run.inputs[frame], kDefaultKeep, kInputTolerance),
              0)
        << "frame " << frame;
  }
}

// A figure whose stripes flow through it (motion everywhere inside) stands
// at the right, then jumps to the left edge: the birth points of the puffs on
// the right leave the subject between two frames. Their smoke fades over
// about half a second, at the same pace at any frame rate, instead of going
// with the mask. The jump and the window after it lie between two generation
// steps (multiples of 0.833 s at the default life), so no puff is born or
// dies meanwhile.
constexpr double kJumpSecond = 0.9;
constexpr double kFadeWatchedUntil = 1.6;
constexpr float kRightOfTheJump = 0.75f;  // picture heights: beyond the new place's smoke

Figure JumpingFigure(double seconds) {
  Figure figure;
  figure.left = seconds < kJumpSecond ? 1.0f : 0.05f;
  figure.stripeShift = -0.5f * static_cast<float>(seconds);
  return figure;
}

double SmokeRightOfTheJump(const hostkit::FloatImage& picture) {
  double sum = 0.0;
  for (uint32_t y = 0; y < picture.height; ++y) {
    for (uint32_t x = 0; x < picture.width; ++x) {
      if ((static_cast<float>(x) + 0.5f) / static_cast<float>(kHeight) >= kRightOfTheJump) {
        sum += picture.Pixel(x, y)[3];
      }
    }
  }
  return sum;
}

TEST_F(SmokeHostTest, PuffsFadeWhenTheFigureLeavesTheirBirthPoints) {
  for (const double fps : {30.0, 60.0, 120.0}) {
    const int jump = static_cast<int>(std::lround(kJumpSecond * fps));
    const int frames = static_cast<int>(std::lround(kFadeWatchedUntil * fps)) + 1;
    // Keep and Outline 0: the smoke alone in the picture.
    const Sequence run = smoke_host::RenderSequence(
        {{{{"Keep", 0.0f}, {"Outline", 0.0f}}, frames}}, 0.0,
        [&](int frame) { return JumpingFigure(frame / fps); }, 1.0 / fps);
    ASSERT_EQ(run.pictures[0].size(), size_t(frames)) << fps << " fps";
    std::vector<double> smoke;
    for (const hostkit::FloatImage& picture : run.pictures[0]) {
      smoke.push_back(SmokeRightOfTheJump(picture));
    }
    const double before = smoke[jump - 1];
    ASSERT_GT(before, 200.0) << fps << " fps: the standing figure should smoke";
    // At most 12 % of the smoke per 1/60 s in any one frame; the mask alone
    // took it all within two frames.
    const double mostPerFrame = 0.12 * before * 60.0 / fps;
    for (int frame = jump - 3; frame + 1 < frames; ++frame) {
      EXPECT_LE(std::fabs(smoke[frame + 1] - smoke[frame]), mostPerFrame)
          << fps << " fps, frame " << frame + 1 << " of the jump at " << jump;
    }
    const auto smokeAfter = [&](double seconds) {
      return smoke[jump - 1 + static_cast<int>(std::lround(seconds * fps))];
    };
    EXPECT_GT(smokeAfter(0.1), 0.6 * before) << fps << " fps: the smoke fades, it does not go";
    EXPECT_LT(smokeAfter(0.7), 0.05 * before) << fps << " fps: gone within about 0.6 s";
  }
}

TEST_F(SmokeHostTest, AmountZeroGivesNoPuffs) {
  const Sequence& run = WalkingRun();
  ASSERT_EQ(run.pictures[kAmountZero].size(), 10u);
  // The line trails the walking figure a little, through the mask field's
  // smoothing; nothing else is drawn over the dimmed input.
  for (size_t frame = 0; frame < run.pictures[kAmountZero].size(); ++frame) {
    const hostkit::FloatImage& picture = run.pictures[kAmountZero][frame];
    EXPECT_EQ(smoke_host::CountPuffs(picture), 0) << "frame " << frame;
    EXPECT_EQ(smoke_host::CountOtherThanDimmedInputAndLine(picture, run.inputs[frame], kDefaultKeep,
                                                           kInputTolerance),
              0)
        << "frame " << frame;
  }
  EXPECT_GT(smoke_host::CountPuffs(run.pictures[kDefaults][9]), 0);
}

TEST_F(SmokeHostTest, MixZeroGivesTheInputUnchanged) {
  const Sequence& run = WalkingRun();
  ASSERT_EQ(run.pictures[kMixZero].size(), 8u);
  for (size_t frame = 0; frame < run.pictures[kMixZero].size(); ++frame) {
    EXPECT_TRUE(fxtest::PicturesMatch(
        run.pictures[kMixZero][frame], smoke_host::DimmedInput(run.inputs[frame], 1.0f),
        kInputTolerance, "smoke_mix_zero_frame" + std::to_string(frame)));
  }
  // The default instance beside it does draw smoke on these frames.
  EXPECT_GT(smoke_host::CountPuffs(run.pictures[kDefaults][7]), 0);
}

// Keep only changes the input under the smoke and the line: the default
// picture is the Keep 0 picture laid over the input dimmed and thinned by 0.7.
TEST_F(SmokeHostTest, KeepZeroLeavesOnlySmokeAndOutline) {
  const Sequence& run = WalkingRun();
  ASSERT_EQ(run.pictures[kKeepZero].size(), 8u);
  for (size_t frame = 0; frame < run.pictures[kKeepZero].size(); ++frame) {
    const hostkit::FloatImage& bare = run.pictures[kKeepZero][frame];
    const hostkit::FloatImage& kept = run.pictures[kDefaults][frame];
    const hostkit::Image& input = run.inputs[frame];
    float alphaError = 0.0f;
    float colourError = 0.0f;
    for (size_t pixel = 0; pixel < size_t{bare.width} * bare.height; ++pixel) {
      const float* b = &bare.rgba[pixel * 4];
      const float* k = &kept.rgba[pixel * 4];
      const auto under = [&](size_t c) {
        return (1.0f - b[3]) * smoke_host::DimmedChannel(input, pixel, c, kDefaultKeep);
      };
      alphaError = std::max(alphaError, std::fabs(k[3] - (b[3] + under(3))));
      // The pixel's last step clamps the straight colour to 1, which cuts
      // young puffs (up to 1.1 times the palette) over nothing but not over
      // the input.
      if (std::max({b[0], b[1], b[2]}) >= 0.999f * b[3]) continue;
      for (size_t c = 0; c < 3; ++c) {
        colourError = std::max(colourError, std::fabs(k[c] - (b[c] + under(c))));
      }
    }
    EXPECT_LE(alphaError, 1e-4f) << "frame " << frame;
    EXPECT_LE(colourError, kInputTolerance) << "frame " << frame;
  }
  // Before any motion registers there is no smoke: only the line is left,
  // and the figure's inside is transparent.
  for (size_t frame = 0; frame < 2; ++frame) {
    const hostkit::FloatImage& bare = run.pictures[kKeepZero][frame];
    const hostkit::Image& input = run.inputs[frame];
    const std::vector<bool> band = smoke_host::EdgeBand(input, kOutlineReach);
    int clearInside = 0;
    float largestAlpha = 0.0f;
    for (size_t pixel = 0; pixel < band.size(); ++pixel) {
      if (band[pixel]) continue;
      largestAlpha = std::max(largestAlpha, bare.rgba[pixel * 4 + 3]);
      clearInside += input.rgba[pixel * 4 + 3] == 255 && bare.rgba[pixel * 4 + 3] == 0.0f ? 1 : 0;
    }
    EXPECT_EQ(largestAlpha, 0.0f) << "frame " << frame;
    EXPECT_GE(clearInside, 300) << "frame " << frame;
    EXPECT_GE(CountOutlinePixels(bare, input), 60) << "frame " << frame;
  }
  EXPECT_GT(smoke_host::CountPuffs(run.pictures[kKeepZero].back()), 0);
}

TEST_F(SmokeHostTest, FullFrameDrawsNoLineAndSmokesWhereverThereIsMotion) {
  const Sequence& run = WalkingRun();
  ASSERT_EQ(run.pictures[kFullFrame].size(), 18u);
  // The first two frames register no motion, so they show exactly what is
  // drawn besides the smoke: the dimmed input, with no line; the person scope
  // draws one.
  for (size_t frame = 0; frame < 2; ++frame) {
    EXPECT_TRUE(fxtest::PicturesMatch(
        run.pictures[kFullFrame][frame], smoke_host::DimmedInput(run.inputs[frame], kDefaultKeep),
        kInputTolerance, "smoke_full_frame_frame" + std::to_string(frame)));
    EXPECT_GE(CountOutlinePixels(run.pictures[kDefaults][frame], run.inputs[frame]), 60);
  }
  // Without spread or inertia every puff drifts right of its birth point, and
  // a puff pixel lies within 0.08 picture heights of the puff's centre: one
  // born inside the figure never shows 0.1 behind it. Behind the walking
  // figure the motion history lingers where it has just been, so puffs there
  // come from the whole picture being the subject. Ahead of it nothing has
  // moved.
  int behind = 0;
  for (int frame = 10; frame < 18; ++frame) {
    const float left = WalkingLeft(frame);
    const hostkit::FloatImage& picture = run.pictures[kFullFrame][frame];
    behind += CountPuffsBetween(picture, 0.0f, left - 0.1f);
    EXPECT_EQ(CountPuffsBetween(picture, left + smoke_host::kBodyWidth + 0.3f, 100.0f), 0)
        << "frame " << frame;
  }
  EXPECT_GE(behind, 100);
}

// While Studio 3D is off the main pass draws with a program compiled without
// it; switched on, the figure is lit as a body and floats over its shadow.
TEST_F(SmokeHostTest, StudioThreeDChangesThePicture) {
  const Sequence& run = WalkingRun();
  ASSERT_EQ(run.pictures[kStudio3D].size(), 4u);
  for (size_t frame = 0; frame < 4; ++frame) {
    const std::vector<float>& flat = run.pictures[kDefaults][frame].rgba;
    const std::vector<float>& lit = run.pictures[kStudio3D][frame].rgba;
    int changed = 0;
    for (size_t i = 0; i < flat.size(); ++i) changed += std::fabs(flat[i] - lit[i]) > 0.05f ? 1 : 0;
    EXPECT_GT(changed, 500) << "frame " << frame;
    EXPECT_EQ(smoke_host::FirstInvalidPixel(run.pictures[kStudio3D][frame]), "")
        << "frame " << frame;
  }
}

TEST_F(SmokeHostTest, InstancesInOneContextRenderTheirOwnPictures) {
  const Sequence& run = WalkingRun();
  ASSERT_EQ(run.pictures[kTwin].size(), 8u);
  // The twin has the default instance's settings and renders right after the
  // Mix 0 instance on every frame.
  for (size_t frame = 0; frame < run.pictures[kTwin].size(); ++frame) {
    EXPECT_TRUE(fxtest::PicturesMatch(run.pictures[kTwin][frame], run.pictures[kDefaults][frame],
                                      1e-6f, "smoke_twin_frame" + std::to_string(frame)));
  }
  EXPECT_GT(smoke_host::CountPuffs(run.pictures[kTwin].back()), 0);
}

TEST_F(SmokeHostTest, PictureAfterTwoSecondsOfWalking) {
  const Sequence& run = WalkingRun();
  ASSERT_EQ(run.pictures[kDefaults].size(), size_t{kWalkFrames + kStandFrames});
  const hostkit::FloatImage& picture = run.pictures[kDefaults][kWalkFrames - 1];
  EXPECT_GT(smoke_host::CountPuffs(picture), 0);
  const std::filesystem::path folder = std::filesystem::path(FX_TEST_OUTPUT_DIR) / "ruzudazerevo";
  std::filesystem::create_directories(folder);
  std::string error;
  EXPECT_TRUE(hostkit::WritePng((folder / "smoke_walking_figure_2s.png").string(),
                                fxtest::ToStraight8(picture), &error))
      << error;
}

// A standing figure whose stripes flow through it: motion everywhere inside, a
// silhouette that does not move, so the same cells keep emitting and only the
// common drift moves the smoke. Keep and Outline 0 leave the smoke alone in
// the picture; Spread and Inertia 0 leave the common drift alone on the puffs.
Figure FlowingFigure(int frame) {
  Figure figure;
  figure.left = 0.78f;
  figure.bottom = 0.22f;
  figure.stripeShift = -0.5f * static_cast<float>(frame * kFrameInterval);
  return figure;
}

constexpr float kRises[] = {1.0f, -1.0f, 0.0f};
constexpr size_t kNoRise = 2;
// Samples at host times 1.2, 1.35 and 1.5 s: with the default 2.5 s life the
// generations step at multiples of 0.833 s, so no puff is replaced between
// them and the youngest generation has faded in. The run starts half a second
// before, so the moving subject has grown in the flowing figure.
constexpr int kRiseSamples[] = {30, 39, 48};
constexpr double kRiseStart = 1.2 - 30 * kFrameInterval;

const Sequence& RiseRun() {
  static const Sequence run = [] {
    std::vector<Track> tracks;
    for (float rise : kRises) {
      tracks.push_back({{{"Rise", rise},
                         {"Amount", 1.0f},
                         {"Keep", 0.0f},
                         {"Outline", 0.0f},
                         {"Spread", 0.0f},
                         {"Inertia", 0.0f}},
                        kRiseSamples[2] + 1});
    }
    return smoke_host::RenderSequence(tracks, kRiseStart, FlowingFigure);
  }();
  return run;
}

TEST_F(SmokeHostTest, RiseMovesTheSmokeUpDownOrOnlySideways) {
  const Sequence& run = RiseRun();
  std::vector<std::vector<smoke_host::Centroid>> centroids;
  for (size_t c = 0; c < std::size(kRises); ++c) {
    ASSERT_EQ(run.pictures[c].size(), size_t{kRiseSamples[2] + 1});
    centroids.emplace_back();
    for (int sample : kRiseSamples) {
      centroids.back().push_back(smoke_host::AlphaCentroid(run.pictures[c][sample]));
      ASSERT_GT(centroids.back().back().weight, 100.0) << "rise " << kRises[c];
    }
  }
  // Per sample step of 0.15 s. The drift moves every puff alike, but the
  // oldest generation fades meanwhile and takes its weight off the far end,
  // so the centroid moves less than a puff does: 0.010 to 0.015 picture
  // heights up or down for Rise 1 and -1, about 0.005 sideways.
  constexpr double kLeast = 0.005;
  for (size_t c = 0; c < std::size(kRises); ++c) {
    const float rise = kRises[c];
    for (size_t s = 1; s < std::size(kRiseSamples); ++s) {
      const double dx = centroids[c][s].x - centroids[c][s - 1].x;
      const double dy = centroids[c][s].y - centroids[c][s - 1].y;
      EXPECT_GT(dx, 0.4 * kLeast) << "rise " << rise << ", step " << s;
      if (rise > 0.0f) {
        EXPECT_GT(dy, kLeast) << "rise " << rise << ", step " << s;
      }
      if (rise < 0.0f) {
        EXPECT_LT(dy, -kLeast) << "rise " << rise << ", step " << s;
      }
      if (rise == 0.0f) {
        EXPECT_LT(std::fabs(dy), 0.4 * kLeast) << "step " << s;
      }
    }
    // The same puffs as with Rise 0, drifted as far right and lifted or
    // lowered.
    for (size_t s = 0; s < std::size(kRiseSamples); ++s) {
      const double lift = centroids[c][s].y - centroids[kNoRise][s].y;
      EXPECT_NEAR(centroids[c][s].x, centroids[kNoRise][s].x, 0.01) << "rise " << rise;
      if (rise > 0.0f) {
        EXPECT_GT(lift, 0.06) << "sample " << s;
      }
      if (rise < 0.0f) {
        EXPECT_LT(lift, -0.06) << "sample " << s;
      }
    }
  }
  // Without Rise the smoke stays at the height where it is born and drifts
  // right of it.
  const auto silhouette = smoke_host::AlphaCentroid(run.inputs.front());
  for (size_t s = 0; s < std::size(kRiseSamples); ++s) {
    EXPECT_NEAR(centroids[kNoRise][s].y, silhouette.y, 0.03) << "sample " << s;
    EXPECT_GT(centroids[kNoRise][s].x, silhouette.x + 0.02) << "sample " << s;
  }
}

TEST_F(SmokeHostTest, ExtremeSettingsGiveValidPremultipliedPictures) {
  std::vector<smoke_host::ParameterEnds> ends;
  {
    smoke_host::SmokeHost host;
    ASSERT_TRUE(host.Ready());
    ends = host.AllParameterEnds();
  }
  ASSERT_EQ(ends.size(), 22u);
  // Every parameter at its low end, at its high end, and the two alternations;
  // the high end keys on luma with a key of 1, which leaves no subject, so a
  // fifth set takes the high ends with the alpha key to draw the largest,
  // longest-lived puffs under the 3D look and debris.
  enum { kLow, kHigh, kEvenLow, kEvenHigh, kHighWithAlphaKey, kSets };
  std::vector<Track> tracks(kSets);
  for (size_t i = 0; i < ends.size(); ++i) {
    const bool even = i % 2 == 0;
    const bool key = ends[i].name == "Mask_Source";
    tracks[kLow].settings.push_back({ends[i].name, ends[i].low});
    tracks[kHigh].settings.push_back({ends[i].name, ends[i].high});
    tracks[kEvenLow].settings.push_back({ends[i].name, even ? ends[i].low : ends[i].high});
    tracks[kEvenHigh].settings.push_back({ends[i].name, even ? ends[i].high : ends[i].low});
    tracks[kHighWithAlphaKey].settings.push_back({ends[i].name, key ? ends[i].low : ends[i].high});
  }
  for (Track& track : tracks) track.frames = 6;
  const Sequence run = smoke_host::RenderSequence(tracks, 0.0, WalkingFigure);
  for (size_t t = 0; t < tracks.size(); ++t) {
    ASSERT_EQ(run.pictures[t].size(), 6u);
    for (size_t frame = 0; frame < run.pictures[t].size(); ++frame) {
      EXPECT_EQ(smoke_host::FirstInvalidPixel(run.pictures[t][frame]), "")
          << "settings " << t << ", frame " << frame;
    }
  }
  // The puffs' own arithmetic ran at both ends of Size, Life, Spread and Rise.
  EXPECT_GT(smoke_host::CountPuffs(run.pictures[kEvenHigh].back()), 0);
  EXPECT_GT(smoke_host::CountPuffs(run.pictures[kHighWithAlphaKey].back()), 0);
}

}  // namespace
