// Host times that are not numbers, infinite or an hour back: the plug-in
// refuses the bad ones, keeps drawing valid pictures and keeps its smoke.
//
// CTest runs this suite under FX_DEMO_CLOCK, so the puffs age with the host
// time and every picture is repeatable.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "tests/gl/ruzudazerevo_host_support.h"
#include "tests/gl/shared_gl_context.h"

namespace {

using smoke_host::kFrameInterval;

// A third of a second of frames, well within the second the smoke may take
// to come back.
constexpr int kStretchFrames = 20;

smoke_host::Figure WalkingFigure(int frame) {
  smoke_host::Figure figure;
  figure.left = 0.2f + 0.004f * static_cast<float>(frame % 150);
  return figure;
}

TEST(HostileHostTime, BadTimesAreRefusedAndTheSmokeStays) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  smoke_host::SmokeHost host;
  ASSERT_TRUE(host.Ready());
  const int instance = host.AddInstance({});
  ASSERT_GE(instance, 0);

  struct Stretch {
    const char* what;
    double badTime;  // sent before the stretch; refused when not finite
    bool refused;
  };
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  const double kInfinity = std::numeric_limits<double>::infinity();
  const Stretch stretches[] = {
      {"normal", 0.0, false},
      {"after a time that is not a number", kNaN, true},
      {"after an infinite time", kInfinity, true},
      {"after a jump back of an hour", -3600.0, false},
  };

  double now = 7200.0;
  int frame = 0;
  for (const Stretch& stretch : stretches) {
    SCOPED_TRACE(stretch.what);
    if (stretch.refused) {
      EXPECT_FALSE(host.SetTime(instance, stretch.badTime));
      host.SetInput(smoke_host::FigurePicture(smoke_host::kWidth, smoke_host::kHeight,
                                              WalkingFigure(frame++)));
      ASSERT_EQ(host.Draw(instance), ffgl::kSuccess);
      EXPECT_EQ(smoke_host::FirstInvalidPixel(host.Picture(instance)), "");
    } else {
      now += stretch.badTime;
    }
    int puffs = 0;
    for (int i = 0; i < kStretchFrames; ++i) {
      now += kFrameInterval;
      host.SetInput(smoke_host::FigurePicture(smoke_host::kWidth, smoke_host::kHeight,
                                              WalkingFigure(frame++)));
      const hostkit::FloatImage picture = host.Render(instance, now);
      const std::string invalid = smoke_host::FirstInvalidPixel(picture);
      ASSERT_EQ(invalid, "") << "frame " << i;
      puffs = smoke_host::CountPuffs(picture);
    }
    EXPECT_GT(puffs, 20) << "puffs at the end of the stretch";
  }
  host.Release();
}

}  // namespace
