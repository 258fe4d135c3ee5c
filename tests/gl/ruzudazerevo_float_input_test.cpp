// A float input with one broken frame: a host with a float pipeline hands
// over an RGBA16F or RGBA32F picture of the walking figure, and one frame
// carries NaN and infinity in a 40 x 40 patch inside the subject (a broken
// effect earlier in the chain), then clean frames follow. Two seconds later
// the smoke must be about what the same show draws without the bad frame,
// with the input stabiliser off (the float input reaches the fields) and on,
// and every frame in between must be valid premultiplied colour.
// A non-finite texel that lives on in the physics spreads by its neighbour
// sums a few texels a frame: at 60 frames per second it has covered the
// whole field and stopped every birth of smoke a little after two seconds,
// when the smoke is measured. The shader clock follows the host time, so the
// show runs in a process with FX_DEMO_CLOCK.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/gl/ruzudazerevo_host_support.h"
#include "tests/gl/shared_gl_context.h"

namespace {

using smoke_host::kFrameInterval;
using smoke_host::kHeight;
using smoke_host::kWidth;

// The input is larger than the output, so that a 40 x 40 patch fits inside
// the figure's body (79 x 130 input pixels).
constexpr uint32_t kInputWidth = 640;
constexpr uint32_t kInputHeight = 360;
constexpr int kPatch = 40;
constexpr int kBadFrame = 60;                // after a second of walking
constexpr int kLastFrame = kBadFrame + 150;  // two and a half seconds after it
constexpr int kSubjectReach = 8;             // output pixels around the figure left out
constexpr int kMeasuredFrames = 20;          // the smoke summed over the last frames

smoke_host::Figure FigureAt(int frame) {
  smoke_host::Figure figure;
  figure.left = 0.55f + 0.35f * static_cast<float>(std::sin(frame * kFrameInterval * 2.0));
  figure.stripeShift = figure.left;
  return figure;
}

hostkit::FloatImage FloatPicture(const hostkit::Image& picture) {
  hostkit::FloatImage floats(picture.width, picture.height);
  for (size_t i = 0; i < picture.rgba.size(); ++i) floats.rgba[i] = picture.rgba[i] / 255.0f;
  return floats;
}

// NaN in every channel over half the patch, infinities of both signs over a
// quarter, a NaN or a negative infinite alpha under finite colour over the
// rest.
void BreakPatch(hostkit::FloatImage& picture, const smoke_host::Figure& figure) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const int centreX = static_cast<int>((figure.left + smoke_host::kBodyWidth / 2) * kInputHeight);
  const int centreY = static_cast<int>((1.0f - figure.bottom - smoke_host::kBodyHeight / 2) *
                                       static_cast<float>(kInputHeight));
  for (int y = 0; y < kPatch; ++y) {
    for (int x = 0; x < kPatch; ++x) {
      float* p = picture.Pixel(static_cast<uint32_t>(centreX - kPatch / 2 + x),
                               static_cast<uint32_t>(centreY - kPatch / 2 + y));
      if (y < kPatch / 2) {
        p[0] = p[1] = p[2] = p[3] = nan;
      } else if (x < kPatch / 2) {
        p[0] = inf;
        p[1] = -inf;
        p[2] = inf;
        p[3] = inf;
      } else {
        p[3] = x % 2 == 0 ? nan : -inf;
      }
    }
  }
}

// Output pixels with clear coverage outside the figure and farther than
// kSubjectReach pixels from its outline: smoke, since the figure's dimmed copy
// and its line lie within.
int SmokeBeyondSubject(const hostkit::FloatImage& output, const smoke_host::Figure& figure) {
  const hostkit::Image subject = smoke_host::FigurePicture(kWidth, kHeight, figure);
  const std::vector<bool> nearOutline = smoke_host::EdgeBand(subject, kSubjectReach);
  int count = 0;
  for (size_t pixel = 0; pixel < nearOutline.size(); ++pixel) {
    const bool beyond = !nearOutline[pixel] && subject.rgba[pixel * 4 + 3] == 0;
    if (beyond && output.rgba[pixel * 4 + 3] > 0.05f) ++count;
  }
  return count;
}

enum class InputFormat { kHalf, kFloat };

struct Show {
  int smokeAtEnd = 0;        // summed over the last kMeasuredFrames frames
  std::string firstInvalid;  // the first invalid output pixel of any frame
};

Show RunShow(InputFormat format, float edgeSmooth, bool withBadFrame) {
  Show show;
  smoke_host::SmokeHost host;
  if (!host.Ready()) return show;
  const int instance = host.AddInstance({{"Edge_Smooth", edgeSmooth}});
  EXPECT_GE(instance, 0);
  if (instance < 0) return show;
  for (int frame = 0; frame <= kLastFrame; ++frame) {
    const smoke_host::Figure figure = FigureAt(frame);
    hostkit::FloatImage picture =
        FloatPicture(smoke_host::FigurePicture(kInputWidth, kInputHeight, figure));
    if (withBadFrame && frame == kBadFrame) BreakPatch(picture, figure);
    if (frame == 0) {
      host.SetInputTexture(format == InputFormat::kHalf
                               ? hostkit::HostTexture::CreateRGBAHalf(picture)
                               : hostkit::HostTexture::CreateRGBAFloat(picture));
    } else {
      host.UpdateInput(picture);
    }
    const hostkit::FloatImage output = host.Render(instance, frame * kFrameInterval);
    if (show.firstInvalid.empty()) {
      const std::string invalid = smoke_host::FirstInvalidPixel(output);
      if (!invalid.empty()) show.firstInvalid = "frame " + std::to_string(frame) + ": " + invalid;
    }
    if (frame > kLastFrame - kMeasuredFrames) show.smokeAtEnd += SmokeBeyondSubject(output, figure);
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  host.Release();
  return show;
}

TEST(SmokeFloatInput, OneFrameOfNaNAndInfinityLeavesTheSmokeAsWithoutIt) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  struct Case {
    const char* name;
    InputFormat format;
    float edgeSmooth;
  };
  const Case cases[] = {{"RGBA16F, stabiliser off", InputFormat::kHalf, 0.0f},
                        {"RGBA16F, Edge Smooth default", InputFormat::kHalf, 0.8f},
                        {"RGBA32F, stabiliser off", InputFormat::kFloat, 0.0f},
                        {"RGBA32F, Edge Smooth default", InputFormat::kFloat, 0.8f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Show clean = RunShow(c.format, c.edgeSmooth, false);
    const Show broken = RunShow(c.format, c.edgeSmooth, true);
    ASSERT_GT(clean.smokeAtEnd, 100) << "the clean show smokes";
    EXPECT_GE(broken.smokeAtEnd * 2, clean.smokeAtEnd)
        << "smoke 2 s after the bad frame " << broken.smokeAtEnd << ", clean " << clean.smokeAtEnd;
    EXPECT_LE(broken.smokeAtEnd, clean.smokeAtEnd * 2)
        << "smoke 2 s after the bad frame " << broken.smokeAtEnd << ", clean " << clean.smokeAtEnd;
    EXPECT_EQ(clean.firstInvalid, "");
    EXPECT_EQ(broken.firstInvalid, "");
  }
}

}  // namespace
