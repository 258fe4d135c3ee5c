// Mix 0 is the host's untouched pixel: the cross-fade reads the host's own
// input texture, not the stabilised 8-bit copy, so soft edges keep their
// colours and a float picture keeps its precision.
//
// CTest runs this suite under FX_DEMO_CLOCK, so every picture is repeatable.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/gl/picture_check.h"
#include "tests/gl/ruzudazerevo_host_support.h"
#include "tests/gl/shared_gl_context.h"
#include "tools/hostkit/host_texture.h"

namespace {

using smoke_host::kHeight;
using smoke_host::kWidth;

constexpr int kFrames = 4;

// A premultiplied disc with a wide soft edge whose colour shifts along the
// picture; its faint rim is where an 8-bit copy loses most.
hostkit::FloatImage SoftDisc() {
  hostkit::FloatImage picture(kWidth, kHeight);
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      const float dx = (static_cast<float>(x) - 80.0f) / 40.0f;
      const float dy = (static_cast<float>(y) - 45.0f) / 40.0f;
      const float alpha = std::clamp(1.2f - std::hypot(dx, dy), 0.0f, 1.0f);
      const float straight[3] = {0.9f, 0.15f + 0.7f * static_cast<float>(x) / kWidth, 0.4f};
      float* pixel = picture.Pixel(x, y);
      for (int c = 0; c < 3; ++c) pixel[c] = straight[c] * alpha;
      pixel[3] = alpha;
    }
  }
  return picture;
}

hostkit::Image To8Bit(const hostkit::FloatImage& picture) {
  hostkit::Image image(picture.width, picture.height);
  for (size_t i = 0; i < picture.rgba.size(); ++i) {
    image.rgba[i] = static_cast<uint8_t>(std::lround(picture.rgba[i] * 255.0f));
  }
  return image;
}

hostkit::FloatImage RenderMixZero(hostkit::HostTexture input) {
  smoke_host::SmokeHost host;
  if (!host.Ready()) return {};
  host.SetInputTexture(std::move(input));
  const int instance = host.AddInstance({{"Mix", 0.0f}});
  hostkit::FloatImage picture;
  for (int frame = 0; frame < kFrames; ++frame) {
    picture = host.Render(instance, 20.0 + frame * smoke_host::kFrameInterval);
  }
  host.Release();
  return picture;
}

TEST(HostileHostMix, MixZeroGivesBackAnEightBitHostPicture) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  const hostkit::Image input = To8Bit(SoftDisc());
  hostkit::FloatImage expected(kWidth, kHeight);
  for (size_t i = 0; i < input.rgba.size(); ++i) expected.rgba[i] = input.rgba[i] / 255.0f;
  const hostkit::FloatImage output = RenderMixZero(hostkit::HostTexture::CreateRGBA8(input));
  EXPECT_TRUE(fxtest::PicturesMatch(output, expected, 1.0f / 255.0f, "mix_zero_8bit"));
}

TEST(HostileHostMix, MixZeroGivesBackAHalfFloatHostPicture) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  const hostkit::FloatImage input = SoftDisc();
  const hostkit::FloatImage output = RenderMixZero(hostkit::HostTexture::CreateRGBAHalf(input));
  // Half floats hold these values to better than 1/2048.
  EXPECT_TRUE(fxtest::PicturesMatch(output, input, 1.0f / 255.0f, "mix_zero_half_float"));
}

}  // namespace
