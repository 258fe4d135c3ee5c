/*
 * Converts pictures between straight and premultiplied alpha, flattens them onto a background and
 * resizes them, all in 8-bit integer arithmetic. Each function returns a new picture and leaves
 * its input alone. Rounded does the division for them all, so they share the same rounding and the
 * same ceiling of 255.
 */
#include "tools/fxrender/compositing.h"

#include <algorithm>

namespace fxrender {
namespace {

// Rounds to nearest by adding half the denominator, which must not be 0. Colour 200 at alpha 128
// premultiplies to 25600 / 255, stored as 100; going back gives 25500 / 128, stored as 199, so a
// round trip can lose a step.
uint8_t Rounded(uint32_t numerator, uint32_t denominator) {
  return static_cast<uint8_t>(std::min<uint32_t>(255, (numerator + denominator / 2) / denominator));
}

}  // namespace

hostkit::Image Premultiply(const hostkit::Image& straight) {
  hostkit::Image result = straight;
  for (size_t i = 0; i < result.rgba.size(); i += 4) {
    const uint32_t alpha = result.rgba[i + 3];
    for (size_t c = 0; c < 3; ++c) result.rgba[i + c] = Rounded(result.rgba[i + c] * alpha, 255);
  }
  return result;
}

hostkit::Image Unpremultiply(const hostkit::Image& premultiplied) {
  hostkit::Image result = premultiplied;
  for (size_t i = 0; i < result.rgba.size(); i += 4) {
    const uint32_t alpha = result.rgba[i + 3];
    // At alpha 0 there is no colour to recover, and the test also avoids dividing by zero.
    for (size_t c = 0; c < 3; ++c) {
      // A colour above its alpha is not valid premultiplied colour; it is
      // clamped rather than wrapped.
      result.rgba[i + c] = alpha == 0 ? 0 : Rounded(result.rgba[i + c] * 255u, alpha);
    }
  }
  return result;
}

hostkit::Image CompositeOver(const hostkit::Image& premultiplied, const Background& background) {
  hostkit::Image result(premultiplied.width, premultiplied.height);
  for (uint32_t y = 0; y < result.height; ++y) {
    for (uint32_t x = 0; x < result.width; ++x) {
      const uint8_t* source = premultiplied.Pixel(x, y);
      uint8_t under[3];
      background.ColourAt(x, y, under);
      uint8_t* target = result.Pixel(x, y);
      const uint32_t transparency = 255u - source[3];
      for (int c = 0; c < 3; ++c) {
        // Colour 100 at alpha 128 over white gives 100 + 127 = 227. The sum passes 255 only when a
        // colour exceeds its alpha.
        target[c] = static_cast<uint8_t>(
            std::min<uint32_t>(255, source[c] + Rounded(under[c] * transparency, 255)));
      }
      target[3] = 255;
    }
  }
  return result;
}

hostkit::Image Resize(const hostkit::Image& picture, uint32_t width, uint32_t height) {
  hostkit::Image result(width, height);
  if (picture.width == 0 || picture.height == 0) return result;
  for (uint32_t y = 0; y < height; ++y) {
    // Neighbouring boxes share their edges, so a reduction counts each source pixel once: 10 rows
    // to 4 gives boxes of 2, 3, 2 and 3. When enlarging, the max keeps a box one pixel high, which
    // repeats source rows.
    const uint32_t top = y * picture.height / height;
    const uint32_t bottom = std::max(top + 1, (y + 1) * picture.height / height);
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t left = x * picture.width / width;
      const uint32_t right = std::max(left + 1, (x + 1) * picture.width / width);
      uint32_t sum[4] = {0, 0, 0, 0};
      for (uint32_t sy = top; sy < bottom; ++sy) {
        for (uint32_t sx = left; sx < right; ++sx) {
          const uint8_t* source = picture.Pixel(sx, sy);
          for (int c = 0; c < 4; ++c) sum[c] += source[c];
        }
      }
      const uint32_t count = (bottom - top) * (right - left);
      uint8_t* target = result.Pixel(x, y);
      for (int c = 0; c < 4; ++c) target[c] = Rounded(sum[c], count);
    }
  }
  return result;
}

}  // namespace fxrender
