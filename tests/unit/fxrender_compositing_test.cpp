// Alpha conversions between image files, the plug-in and opaque video.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "tools/fxrender/background.h"
#include "tools/fxrender/compositing.h"

namespace {

// The four bytes replace the whole pixel buffer, which is the right length only because the image
// is 1 x 1.
hostkit::Image OnePixel(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  hostkit::Image image(1, 1);
  image.rgba = {r, g, b, a};
  return image;
}

TEST(FxrenderCompositing, PremultiplyAndBackKeepColoursWithinRounding) {
  // Alpha 0 is left out: it keeps no colour to bring back, and the tolerance below divides by
  // alpha.
  for (uint32_t alpha : {1u, 17u, 128u, 254u, 255u}) {
    for (uint32_t value : {0u, 1u, 100u, 200u, 255u}) {
      const auto v = static_cast<uint8_t>(value);
      const hostkit::Image pm =
          fxrender::Premultiply(OnePixel(v, v, v, static_cast<uint8_t>(alpha)));
      // Premultiplied colour may not exceed its alpha, whichever way the product was rounded.
      EXPECT_LE(pm.rgba[0], pm.rgba[3]);
      const hostkit::Image back = fxrender::Unpremultiply(pm);
      // 8-bit premultiplied colour keeps about alpha levels of the original.
      const int tolerance = static_cast<int>(255 / alpha / 2 + 1);
      EXPECT_NEAR(back.rgba[0], static_cast<int>(value), tolerance) << value << " @ " << alpha;
      EXPECT_EQ(back.rgba[3], alpha);
    }
  }
}

TEST(FxrenderCompositing, InvalidPremultipliedColourIsClampedNotWrapped) {
  // Red is 200 * 255 / 100 = 510, which would wrap to 254 in a byte; green is 25.5, rounded up to
  // 26. With alpha 0, in the last check, the colour becomes 0 instead of a division by zero.
  const hostkit::Image back = fxrender::Unpremultiply(OnePixel(200, 10, 0, 100));
  EXPECT_EQ(back.rgba[0], 255);
  EXPECT_EQ(back.rgba[1], 26);
  EXPECT_EQ(fxrender::Unpremultiply(OnePixel(50, 50, 50, 0)).rgba[0], 0);
}

TEST(FxrenderCompositing, OverBackgroundByCoverage) {
  const fxrender::Background grey = *fxrender::ParseBackground("#808080");
  struct Case {
    hostkit::Image premultiplied;
    uint8_t expected;
  };
  // Each result is the colour plus 128 * (255 - alpha) / 255. The third row gives 100 + 63.7,
  // rounded to 164; the fourth gives 255 + 64 = 319, held at 255.
  const Case cases[] = {
      {OnePixel(0, 0, 0, 0), 128},          // transparent: the background
      {OnePixel(255, 255, 255, 255), 255},  // opaque: the colour
      {OnePixel(100, 100, 100, 128), 164},  // half: colour + half the background
      {OnePixel(255, 255, 255, 128), 255},  // saturates instead of wrapping
  };
  for (const Case& c : cases) {
    const hostkit::Image over = fxrender::CompositeOver(c.premultiplied, grey);
    EXPECT_EQ(over.rgba[0], c.expected);
    EXPECT_EQ(over.rgba[3], 255);
  }
}

TEST(FxrenderCompositing, BackgroundNamesAndColours) {
  EXPECT_TRUE(fxrender::ParseBackground("checker")->checkerboard);
  const fxrender::Background orange = *fxrender::ParseBackground("#FF8000");
  uint8_t rgb[3];
  orange.ColourAt(5, 5, rgb);
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[1], 128);
  EXPECT_EQ(rgb[2], 0);
  // Neighbouring squares of the checkerboard differ.
  uint8_t first[3];
  uint8_t second[3];
  // Points 16 pixels apart along a row must land on squares of different colour, so this also ties
  // down the size of the squares.
  fxrender::ParseBackground("checker")->ColourAt(0, 0, first);
  fxrender::ParseBackground("checker")->ColourAt(16, 0, second);
  EXPECT_NE(first[0], second[0]);
  // Too few digits, too many, digits that are not hexadecimal and unknown names yield no value
  // rather than a default colour.
  for (const char* bad : {"", "#12345", "#GGGGGG", "chequer", "#1234567"}) {
    EXPECT_FALSE(fxrender::ParseBackground(bad).has_value()) << bad;
  }
}

TEST(FxrenderCompositing, ResizeAveragesBoxes) {
  hostkit::Image stripes(4, 2);
  for (uint32_t y = 0; y < 2; ++y) {
    for (uint32_t x = 0; x < 4; ++x) {
      uint8_t* pixel = stripes.Pixel(x, y);
      pixel[0] = pixel[1] = pixel[2] = x % 2 == 0 ? 0 : 200;
      pixel[3] = 255;
    }
  }
  // Each output pixel covers a 2 x 2 box holding one dark and one light column, (0 + 200 + 0 +
  // 200) / 4 = 100. Picking single pixels would give 0 or 200.
  const hostkit::Image half = fxrender::Resize(stripes, 2, 1);
  EXPECT_EQ(half.rgba, (std::vector<uint8_t>{100, 100, 100, 255, 100, 100, 100, 255}));
}

}  // namespace
