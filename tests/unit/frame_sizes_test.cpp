/*
 * Pins the pixel sizes derived from a picture's width and height, and the slot an echo of a given
 * age is read from. Expected sizes are exact, so a change of rounding or of a limit fails a row.
 * RenderScale's factor is judged by the size ScaleSize makes of it, and PreSize takes ScaleSize's
 * result as its input.
 */
#include "fields/frame_sizes.h"

#include <gtest/gtest.h>

namespace {

using fields::Size;

// The height has the lower limit too: 100 x 1 would give 4.8 rows, raised to 16. At 539 x 1080 a
// width of 480 would need 961.8 rows, so the height stops at 960 and the width becomes 960 * 539 /
// 1080 = 479. A 0 x 0 picture counts as square.
TEST(FrameSizes, FieldSize) {
  struct Case {
    int w, h;
    Size field;
  };
  // Up to 1:2 portrait 480 across; taller pictures stop at 960 high with the
  // width following the aspect, at least 16.
  const Case cases[] = {
      {1920, 1080, {480, 270}}, {1080, 1920, {480, 853}},  {100, 1, {480, 16}},
      {4000, 100, {480, 16}},   {0, 0, {480, 480}},        {640, 360, {480, 270}},
      {540, 1080, {480, 960}},  {539, 1080, {479, 960}},   {538, 1080, {478, 960}},
      {32, 1080, {28, 960}},    {8, 1080, {16, 960}},      {1, 40, {24, 960}},
      {40, 1, {480, 16}},       {1, 4000, {16, 960}},      {4000, 1, {480, 16}},
      {1, 1, {480, 480}},       {16384, 16384, {480, 480}}};
  for (const Case& c : cases) {
    EXPECT_EQ(fields::FieldSize(c.w, c.h), c.field) << c.w << " x " << c.h;
  }
}

TEST(FrameSizes, RenderScaleAndScaledSize) {
  struct Case {
    float value;
    bool hasParameter;
    int w, h;
    Size scaled;
  };
  const Case cases[] = {
      {0, true, 1920, 1080, {1920, 1080}},  // Auto
      {0, true, 4096, 2160, {4096, 2160}},  // factor 0.968 is not below 0.92
      {0, true, 7680, 4320, {3840, 2160}},
      {0, false, 7680, 4320, {3840, 2160}},  // no parameter counts as Auto
      {1, true, 7680, 4320, {7680, 4320}},   // Full
      {2, true, 1920, 1080, {1440, 810}},    // 75%
      {3, true, 1920, 1080, {960, 540}},     // 50%
      {2.6f, true, 1920, 1080, {960, 540}},  // nearest option
      {3, true, 20, 20, {16, 16}},           // lower limit
  };
  for (const Case& c : cases) {
    const float scale = fields::RenderScale(c.value, c.hasParameter, c.w, c.h);
    EXPECT_EQ(fields::ScaleSize(c.w, c.h, scale).size, c.scaled)
        << "value " << c.value << " at " << c.w << " x " << c.h;
  }
  // A tolerance of 0 asks for exactly 1, since rounding to whole pixels could hide a factor
  // slightly off.
  EXPECT_NEAR(fields::RenderScale(0, true, 4096, 2160), 1.0f, 0.0f);
}

// At 3840 x 2160 the factor per side is sqrt(1036800 / 8294400) = 0.3536, giving 1357.6 x 763.7,
// cut down to 1357 x 763.
TEST(FrameSizes, PreSize) {
  struct Case {
    int w, h;
    Size fixed;
    Size pre;
  };
  const Case cases[] = {{1920, 1080, {}, {1280, 720}},
                        {1280, 720, {}, {1280, 720}},
                        {960, 540, {}, {960, 540}},
                        {3840, 2160, {}, {1357, 763}},
                        {3840, 2160, {1920, 384}, {1920, 384}},
                        {10, 10, {}, {16, 16}}};
  for (const Case& c : cases) {
    const auto scaled = fields::ScaleSize(c.w, c.h, 1.0f);
    EXPECT_EQ(fields::PreSize(scaled, 0.5f, 1036800.0, c.fixed), c.pre) << c.w << " x " << c.h;
  }
}

TEST(FrameSizes, ViewportMemorySizeIsCappedAt1080p) {
  EXPECT_EQ(fields::ViewportMemorySize(1920, 1080, 1.0f), (Size{1920, 1080}));
  EXPECT_EQ(fields::ViewportMemorySize(1920, 1080, 0.5f), (Size{960, 540}));
  EXPECT_EQ(fields::ViewportMemorySize(3840, 2160, 1.0f), (Size{1920, 1080}));
  EXPECT_EQ(fields::ViewportMemorySize(4, 4, 1.0f), (Size{8, 8}));
}

TEST(FrameSizes, EchoSlotMapping) {
  // N = 2, next slot 1: newest is slot 0, units past N show the oldest.
  const int twoFrames[] = {0, 1, 1, 1};
  // Counting back modulo N without a limit would wrap unit 2 round to slot 0, the newest.
  for (int unit = 0; unit < 4; ++unit) EXPECT_EQ(fields::EchoSlot(1, 2, unit), twoFrames[unit]);
  // N = 4 after a fill (next slot 0): 3, 2, 1, 0.
  const int fourFrames[] = {3, 2, 1, 0};
  for (int unit = 0; unit < 4; ++unit) EXPECT_EQ(fields::EchoSlot(0, 4, unit), fourFrames[unit]);
  EXPECT_EQ(fields::EchoSlot(0, 1, 3), 0);
}

}  // namespace
