/*
 * Works out pixel sizes from the viewport, and the slot of a past frame in a ring. Nothing is
 * stored: RenderScale picks a factor, ScaleSize applies it, and PreSize starts from that result.
 * Lower limits keep the computed sizes above zero for a tiny or empty viewport.
 */
#include "framework/frame_sizes.h"

#include <algorithm>
#include <cmath>

namespace fx {

int Nearest(double value) { return static_cast<int>(std::round(value)); }

Size FieldSize(int viewportWidth, int viewportHeight) {
  const double w = std::max(1, viewportWidth);
  const double h = std::max(1, viewportHeight);
  return {kFieldWidth, std::max(16, Nearest(kFieldWidth * h / w))};
}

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
    // The square root spreads the cut over both sides: 7680 x 4320 gives 0.5, so each side is
    // halved. From 0.92 up the saving is skipped and the scale stays 1.
    const double factor = std::sqrt(8.2944e6 / pixels);
    if (factor < 0.92) return static_cast<float>(factor);
  }
  return 1.0f;
}

ScaledSize ScaleSize(int viewportWidth, int viewportHeight, float scale) {
  const int width = Nearest(static_cast<float>(viewportWidth) * scale);
  const int height = Nearest(static_cast<float>(viewportHeight) * scale);
  return {{std::max(16, width), std::max(16, height)}, height};
}

Size PreSize(const ScaledSize& scaled, float preScale, double pixelBudget, Size fixedSize) {
  if (fixedSize.width > 0) return fixedSize;
  const int sW = scaled.size.width;
  const int sH = scaled.size.height;
  float factor = preScale;
  if (scaled.heightBeforeLimit > 720) {
    // A scaled height of 1080 with preScale 0.5 gets 720 / 1080, about 0.67, so the result is 720
    // high.
    factor = std::max(factor, 720.0f / static_cast<float>(sH));
  } else {
    factor = std::max(factor, 1.0f);
  }
  int width = std::max(8, Nearest(static_cast<float>(sW) * factor));
  int height = std::max(8, Nearest(static_cast<float>(sH) * factor));
  const double excess = static_cast<double>(width) * height / std::max(4096.0, pixelBudget);
  if (excess > 1.0) {
    const double k = 1.0 / std::sqrt(excess);
    // Truncating rather than rounding keeps the area within the budget, unless the minimum of 8
    // applies.
    width = std::max(8, static_cast<int>(width * k));
    height = std::max(8, static_cast<int>(height * k));
  }
  return {width, height};
}

Size ViewportMemorySize(int viewportWidth, int viewportHeight, float scale) {
  int width = std::max(8, Nearest(static_cast<float>(viewportWidth) * scale));
  int height = std::max(8, Nearest(static_cast<float>(viewportHeight) * scale));
  const double excess = static_cast<double>(width) * height / 2073600.0;
  if (excess > 1.0) {
    const double k = 1.0 / std::sqrt(excess);
    width = std::max(8, static_cast<int>(width * k));
    height = std::max(8, static_cast<int>(height * k));
  }
  return {width, height};
}

int EchoSlot(int nextSlot, int frameCount, int unit) {
  const int n = frameCount;
  // With frameCount 4, nextSlot 0 and unit 1 this gives -2, then 2; n is added because % keeps the
  // sign. frameCount must be above 0.
  return ((nextSlot - 1 - std::min(n - 1, unit)) % n + n) % n;
}

}  // namespace fx
