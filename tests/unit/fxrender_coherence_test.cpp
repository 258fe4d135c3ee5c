// The figures --coherence prints: the overlap of two frames' smoke, and the
// smoke that blinks between them.
#include <gtest/gtest.h>

#include <vector>

#include "tools/fxrender/coherence.h"

namespace {

// The overlap is the sum of each pixel's smaller value over the sum of its larger one, which is
// why swapping the frames changes nothing. Two frames without smoke would give 0 / 0 and count as
// full agreement, 1.
TEST(SmokeOverlap, IsTheSharedSmokeOverAllOfIt) {
  struct Case {
    const char* what;
    std::vector<float> a;
    std::vector<float> b;
    double overlap;
  };
  const Case cases[] = {
      {"the same smoke", {0.5f, 0.2f, 0.0f}, {0.5f, 0.2f, 0.0f}, 1.0},
      {"smoke moved to other pixels", {0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.5f}, 0.0},
      {"half of it thinned away", {0.4f, 0.4f}, {0.4f, 0.2f}, 0.6 / 0.8},
      {"one pixel kept of two", {0.3f, 0.3f, 0.0f}, {0.3f, 0.0f, 0.3f}, 0.3 / 0.9},
      {"no smoke in either", {0.0f, 0.0f}, {0.0f, 0.0f}, 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(fxrender::SmokeOverlap(c.a, c.b), c.overlap, 1e-6) << c.what;
    EXPECT_NEAR(fxrender::SmokeOverlap(c.b, c.a), c.overlap, 1e-6) << c.what << ", swapped";
  }
}

// Vanished smoke is weighed against all smoke of the first frame, 0.6 / 1.2, and new smoke against
// all of the second, 0.3 / 0.7. A pixel that drops from 0.6 to 0.05, or that held just 0.15 before
// it went, adds nothing. Two empty frames give 0 for both shares.
TEST(SmokeBlinks, CountOnlySmokeThatGoesOrComesOutright) {
  struct Case {
    const char* what;
    std::vector<float> before;
    std::vector<float> after;
    double vanishes;
    double appears;
  };
  const Case cases[] = {
      {"the same smoke", {0.5f, 0.3f}, {0.5f, 0.3f}, 0.0, 0.0},
      {"one of two puffs gone", {0.6f, 0.2f, 0.4f}, {0.0f, 0.2f, 0.4f}, 0.6 / 1.2, 0.0},
      {"a puff come", {0.0f, 0.4f}, {0.3f, 0.4f}, 0.0, 0.3 / 0.7},
      {"faded, not gone", {0.6f, 0.4f}, {0.05f, 0.4f}, 0.0, 0.0},
      {"faint smoke gone", {0.15f, 0.4f}, {0.0f, 0.4f}, 0.0, 0.0},
      {"moved one pixel on", {0.5f, 0.0f, 0.0f}, {0.0f, 0.5f, 0.0f}, 1.0, 1.0},
      {"no smoke", {0.0f, 0.0f}, {0.0f, 0.0f}, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    const fxrender::SmokeBlinks blinks = fxrender::BlinksBetween(c.before, c.after);
    EXPECT_NEAR(blinks.vanishes, c.vanishes, 1e-6) << c.what;
    EXPECT_NEAR(blinks.appears, c.appears, 1e-6) << c.what;
  }
}

}  // namespace
