/*
 * Works out the sizes of the render targets and the slot of a past frame in a ring. These are pure
 * functions without state or GL calls. ScaleSize feeds PreSize, which needs the height from before
 * the lower limit; the others stand alone.
 */
#include "fields/frame_sizes.h"

#include <algorithm>
#include <cmath>

namespace fields {

int Nearest(double value) { return static_cast<int>(std::round(value)); }

namespace {

// Shrinks a size, keeping its shape, until it holds at most `budget` pixels;
// each side stays at least 8.
Size WithinPixelBudget(int width, int height, double budget) {
  // Multiplied as doubles, so a large size cannot overflow an int. 3840 x 2160 against 1920 * 1080
  // pixels is an excess of 4, so k is 0.5 and the result 1920 x 1080.
  const double excess = static_cast<double>(width) * height / budget;
  if (excess <= 1.0) return {width, height};
  const double k = 1.0 / std::sqrt(excess);
  return {std::max(8, static_cast<int>(width * k)), std::max(8, static_cast<int>(height * k))};
}

}  // namespace

// The width is fixed and the height follows the viewport: 1920 x 1080 gives 480 x 270. At 1000 x
// 3000 the height would be 1440, so it stops at 960 and the width becomes 320. Sides below 1 count
// as 1, which avoids a division by zero.
Size FieldSize(int viewportWidth, int viewportHeight) {
  const double w = std::max(1, viewportWidth);
  const double h = std::max(1, viewportHeight);
  const int height = Nearest(kFieldWidth * h / w);
  if (height <= kFieldMaxSide) return {kFieldWidth, std::max(kFieldMinSide, height)};
  // Taller than 1:2: the height stops at its bound and the width follows the aspect.
  return {std::max(kFieldMinSide, Nearest(kFieldMaxSide * w / h)), kFieldMaxSide};
}

// Options 1 to 3 are fixed scales; any other value, or no parameter, picks the scale from the
// pixel count. 5120 x 2880 gives sqrt(8.2944 / 14.7456) = 0.75.
float RenderScale(float renderScaleValue, bool hasParameter, int viewportWidth,
                  int viewportHeight) {
  if (hasParameter) {
    switch (static_cast<int>(std::lround(renderScaleValue))) {
      case 1:
        return 1.0f;
      case 2:
        return 0.75f;
      case 3:
        return 0.5f;
      default:
        break;
    }
  }
  const double pixels = static_cast<double>(viewportWidth) * static_cast<double>(viewportHeight);
  if (pixels > 1.0) {
    const double factor = std::sqrt(8.2944e6 / pixels);
    // A factor from 0.92 up is treated as full size, so a viewport slightly over the limit is not
    // resampled for a tiny gain.
    if (factor < 0.92) return static_cast<float>(factor);
  }
  return 1.0f;
}

ScaledSize ScaleSize(int viewportWidth, int viewportHeight, float scale) {
  const int width = Nearest(static_cast<float>(viewportWidth) * scale);
  const int height = Nearest(static_cast<float>(viewportHeight) * scale);
  // The height is also handed on unclamped: 100 x 20 at 0.5 gives a size of 50 x 16 with a height
  // of 10.
  return {{std::max(16, width), std::max(16, height)}, height};
}

Size PreSize(const ScaledSize& scaled, float preScale, double pixelBudget, Size fixedSize) {
  if (fixedSize.width > 0) return fixedSize;
  const int sW = scaled.size.width;
  const int sH = scaled.size.height;
  float factor = preScale;
  // Above 720 lines preScale may shrink the picture, but not below 720 lines: 1920 x 1080 with 0.5
  // gives 1280 x 720. At 720 or fewer the factor is at least 1, and only the pixel budget can
  // shrink it.
  if (scaled.heightBeforeLimit > 720) {
    factor = std::max(factor, 720.0f / static_cast<float>(sH));
  } else {
    factor = std::max(factor, 1.0f);
  }
  return WithinPixelBudget(std::max(8, Nearest(static_cast<float>(sW) * factor)),
                           std::max(8, Nearest(static_cast<float>(sH) * factor)),
                           std::max(4096.0, pixelBudget));
}

Size ViewportMemorySize(int viewportWidth, int viewportHeight, float scale) {
  return WithinPixelBudget(std::max(8, Nearest(static_cast<float>(viewportWidth) * scale)),
                           std::max(8, Nearest(static_cast<float>(viewportHeight) * scale)),
                           1920.0 * 1080.0);
}

// Unit 0 is the slot written last, and larger units go back in time, stopping at the oldest. With
// 4 frames, next slot 1 and unit 2, the sum is -2; C++ keeps the sign in %, so adding n gives slot
// 2. frameCount must be at least 1, as it is the divisor.
int EchoSlot(int nextSlot, int frameCount, int unit) {
  const int n = frameCount;
  return ((nextSlot - 1 - std::min(n - 1, unit)) % n + n) % n;
}

}  // namespace fields
