// A long show on the normal clock: the effect object driven in this process
// with machine clocks of the test's own that runs at 60 frames per second
// across marks from 17 minutes to 30 days. The frame across each mark must
// change the smoke like the ordinary frames around it: no wrap of the clock,
// no loss of precision, re-times the puffs.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "effects/ruzudazerevo/dode_ruzudazerevo.h"
#include "sdk/frame_clock.h"
#include "tests/gl/ruzudazerevo_host_support.h"
#include "tests/gl/shared_gl_context.h"
#include "tools/hostkit/host_framebuffer.h"
#include "tools/hostkit/host_texture.h"

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 180;
constexpr int64_t kSecond = 1000000000;
constexpr int kFramesBefore = 100;  // for the motion and the puffs to build up
constexpr int kFramesAfter = 20;
constexpr int kBlock = 16;

// The test's machine: a steady clock, and a system clock that runs with it
// but may be stepped by `fakeSystemStep`, as time synchronisation or a user
// steps it.
int64_t fakeNow = 0;
int64_t fakeSystemStep = 0;
sdk::FrameClock::MachineClocks FakeMachineClocks() { return {fakeNow + fakeSystemStep, fakeNow}; }

// The smoke's coverage: alpha averaged over 16 x 16 blocks.
std::vector<double> BlockCoverage(const hostkit::FloatImage& picture) {
  const uint32_t columns = picture.width / kBlock, rows = picture.height / kBlock;
  std::vector<double> blocks(size_t{columns} * rows, 0.0);
  for (uint32_t y = 0; y < rows * kBlock; ++y) {
    for (uint32_t x = 0; x < columns * kBlock; ++x) {
      blocks[size_t{y / kBlock} * columns + x / kBlock] += picture.Pixel(x, y)[3];
    }
  }
  for (double& block : blocks) block /= kBlock * kBlock;
  return blocks;
}

double Change(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0.0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::fabs(a[i] - b[i]);
  return sum;
}

struct MarkResult {
  double acrossMark = 0.0;  // change from the last frame before the mark to the first after
  double ordinary = 0.0;    // the 90th percentile of the changes between the other frames around it
  double smoke = 0.0;       // summed coverage of the first frame after the mark
};

// Runs a fresh effect object on the normal clock up to `mark` seconds after
// its start and a little beyond; at the mark the system clock steps by
// `systemStep` nanoseconds.
MarkResult RunAcross(int64_t markSeconds, int64_t systemStep = 0) {
  const int64_t start = int64_t{1700000000} * kSecond;
  fakeNow = start;
  fakeSystemStep = 0;
  sdk::FrameClock::SetMachineClockSource(&FakeMachineClocks);
  DODE_Ruzudazerevo effect;  // the clock starts now
  // A lifetime whose generations step away from every mark, so that the
  // frame across a mark is an ordinary one; Inertia 0 keeps ordinary frames
  // calm, so a jump would stand out.
  effect.FindParam("Life")->SetValueFromHost(2.3f);
  effect.FindParam("Inertia")->SetValueFromHost(0.0f);
  const ffgl::Viewport viewport{0, 0, kWidth, kHeight};
  EXPECT_EQ(effect.InitGL(viewport), FF_SUCCESS);
  std::string error;
  hostkit::HostFramebuffer output = hostkit::HostFramebuffer::Create(
      kWidth, kHeight, hostkit::HostFramebuffer::Format::kRGBA32F, &error);
  EXPECT_NE(output.Fbo(), 0u) << error;
  hostkit::HostTexture input;

  std::vector<std::vector<double>> coverage;
  for (int frame = -kFramesBefore; frame <= kFramesAfter; ++frame) {
    // Frame 0 is the first at or after the mark.
    const int64_t elapsed = markSeconds * kSecond + frame * kSecond / 60;
    fakeNow = start + elapsed;
    fakeSystemStep = frame >= 0 ? systemStep : 0;
    const double seconds = static_cast<double>(elapsed) * 1e-9;
    smoke_host::Figure figure;
    figure.left = 0.6f + 0.35f * static_cast<float>(std::sin(seconds * 1.7));
    figure.stripeShift = figure.left;
    const hostkit::Image picture = smoke_host::FigurePicture(kWidth, kHeight, figure);
    if (input.Id() == 0) {
      input = hostkit::HostTexture::CreateRGBA8(picture);
    } else {
      input.Update(picture);
    }
    const hostkit::InputTexture in = input.AsInput();
    ffgl::TextureStruct texture{in.width, in.height, in.allocatedWidth, in.allocatedHeight,
                                in.handle};
    ffgl::TextureStruct* textures[] = {&texture};
    effect.SetTime(seconds);
    output.Clear(0.0f, 0.0f, 0.0f, 0.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, output.Fbo());
    glViewport(0, 0, kWidth, kHeight);
    EXPECT_EQ(effect.ProcessOpenGL({1, textures, output.Fbo()}), FF_SUCCESS);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (frame >= -2 * kFramesAfter) coverage.push_back(BlockCoverage(output.ReadFloat()));
  }
  effect.DeInitGL();
  output.Release();
  input.Release();
  sdk::FrameClock::SetMachineClockSource(nullptr);

  MarkResult result;
  const size_t firstAfter = 2 * kFramesAfter;
  std::vector<double> ordinary;
  for (size_t i = 1; i < coverage.size(); ++i) {
    const double change = Change(coverage[i - 1], coverage[i]);
    if (i == firstAfter) {
      result.acrossMark = change;
    } else {
      ordinary.push_back(change);
    }
  }
  std::sort(ordinary.begin(), ordinary.end());
  result.ordinary = ordinary[ordinary.size() * 9 / 10];
  for (double block : coverage[firstAfter]) result.smoke += block;
  return result;
}

// The show still smokes and moves, and the frame across the mark or step does
// not stand out of the ordinary ones: those vary by a factor of five or more
// (the figure speeds up and slows down, generations step). A clock that
// re-timed every generation there changed the smoke about three times as much
// as the median frame.
void ExpectAnOrdinaryFrameAcross(const MarkResult& result) {
  EXPECT_GT(result.smoke, 1.0) << "the show still smokes";
  EXPECT_GT(result.ordinary, 0.0) << "the smoke moves";
  EXPECT_LT(result.acrossMark, 1.3 * result.ordinary)
      << "across it " << result.acrossMark << ", ordinary " << result.ordinary;
}

TEST(SmokeLongShow, FrameAcrossEveryMarkChangesTheSmokeLikeAnOrdinaryFrame) {
  ASSERT_EQ(std::getenv("FX_DEMO_CLOCK"), nullptr) << "the normal clock is the one on test";
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  struct Mark {
    const char* name;
    int64_t seconds;
  };
  // 1024 s and 4096 s are where a wrapped float clock would come round.
  const Mark marks[] = {{"17 min", 1024},    {"1 h 8 min", 4096}, {"4.5 h", 16384},
                        {"12 h", 12 * 3600}, {"24 h", 24 * 3600}, {"30 days", 30 * 86400}};
  for (const Mark& mark : marks) {
    SCOPED_TRACE(mark.name);
    ExpectAnOrdinaryFrameAcross(RunAcross(mark.seconds));
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The machine's clock stepped mid-show (a show laptop joining a network,
// a manual change): the shader clock runs on the steady clock, so the frame
// across the step is an ordinary one.
TEST(SmokeLongShow, AStepOfTheSystemClockChangesTheSmokeLikeAnOrdinaryFrame) {
  ASSERT_EQ(std::getenv("FX_DEMO_CLOCK"), nullptr) << "the normal clock is the one on test";
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  struct Step {
    const char* name;
    int64_t nanoseconds;
  };
  const Step steps[] = {{"+1 h", 3600 * kSecond},
                        {"-1 h", -3600 * kSecond},
                        {"+3 s", 3 * kSecond},
                        {"-3 s", -3 * kSecond}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ExpectAnOrdinaryFrameAcross(RunAcross(100, step.nanoseconds));
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
