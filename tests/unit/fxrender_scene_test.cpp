// The built-in input scene: a keyed figure with a soft edge and luma detail
// over transparency, moving over time, and a pure function of time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "tools/fxrender/scene.h"

namespace {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 180;

struct Coverage {
  size_t opaque = 0;
  size_t partial = 0;
  size_t transparent = 0;
  double centreX = 0.0;  // mean column of opaque pixels
  double lumaMean = 0.0;
  double lumaDeviation = 0.0;  // over opaque pixels
};

Coverage Measure(const hostkit::Image& image) {
  Coverage coverage;
  double lumaSum = 0.0;
  double lumaSquares = 0.0;
  for (uint32_t y = 0; y < image.height; ++y) {
    for (uint32_t x = 0; x < image.width; ++x) {
      const uint8_t* pixel = image.Pixel(x, y);
      if (pixel[3] == 0) {
        ++coverage.transparent;
        // Outside the figure nothing but transparent black.
        EXPECT_EQ(pixel[0] + pixel[1] + pixel[2], 0) << x << "," << y;
      } else if (pixel[3] == 255) {
        ++coverage.opaque;
        coverage.centreX += x;
        const double luma = 0.299 * pixel[0] + 0.587 * pixel[1] + 0.114 * pixel[2];
        lumaSum += luma;
        lumaSquares += luma * luma;
      } else {
        ++coverage.partial;
      }
    }
  }
  if (coverage.opaque > 0) {
    const double n = static_cast<double>(coverage.opaque);
    coverage.centreX /= n;
    coverage.lumaMean = lumaSum / n;
    coverage.lumaDeviation =
        std::sqrt(std::max(0.0, lumaSquares / n - coverage.lumaMean * coverage.lumaMean));
  }
  return coverage;
}

TEST(FxrenderScene, KeyedFigureWithSoftEdgeAndLumaDetail) {
  for (double seconds : {0.0, 1.3, 2.0, 5.7}) {
    const Coverage coverage = Measure(fxrender::RenderScene(seconds, kWidth, kHeight));
    const size_t all = size_t{kWidth} * kHeight;
    // A figure of a reasonable size, mostly background around it.
    EXPECT_GT(coverage.opaque, all / 30) << seconds;
    EXPECT_GT(coverage.transparent, all / 2) << seconds;
    // The soft edge is a thin band: present, but far smaller than the inside.
    EXPECT_GT(coverage.partial, 100u) << seconds;
    EXPECT_LT(coverage.partial, coverage.opaque) << seconds;
    // Stripes, checks and grain: the inside is not flat.
    EXPECT_GT(coverage.lumaDeviation, 15.0) << seconds;
  }
}

TEST(FxrenderScene, FigureWalksAndItsPoseChanges) {
  const Coverage start = Measure(fxrender::RenderScene(0.0, kWidth, kHeight));
  const Coverage later = Measure(fxrender::RenderScene(2.0, kWidth, kHeight));
  EXPECT_GT(std::fabs(later.centreX - start.centreX), kWidth / 10.0);
  EXPECT_NE(fxrender::RenderScene(0.1, kWidth, kHeight).rgba,
            fxrender::RenderScene(0.2, kWidth, kHeight).rgba);
}

TEST(FxrenderScene, SameTimeSamePictureWhateverCameBefore) {
  const hostkit::Image fresh = fxrender::RenderScene(3.25, kWidth, kHeight);
  for (double seconds : {0.0, 7.0, 3.2}) fxrender::RenderScene(seconds, kWidth, kHeight);
  EXPECT_EQ(fxrender::RenderScene(3.25, kWidth, kHeight).rgba, fresh.rgba);
}

}  // namespace
