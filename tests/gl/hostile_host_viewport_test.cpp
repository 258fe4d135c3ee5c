// A host that announces one viewport and draws into another: the pre pass's
// emitter table and the main pass agree on the picture's aspect, so puffs at
// the right edge are not lost.
//
// CTest runs this suite under FX_DEMO_CLOCK, so every picture is repeatable.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "tests/gl/ruzudazerevo_host_support.h"
#include "tests/gl/shared_gl_context.h"

namespace {

using smoke_host::kHeight;
using smoke_host::kWidth;

// Puffs in the right third of the picture.
int PuffsAtTheRight(const hostkit::FloatImage& picture) {
  int count = 0;
  for (uint32_t y = 0; y < picture.height; ++y) {
    for (uint32_t x = picture.width * 2 / 3; x < picture.width; ++x) {
      count += smoke_host::IsPuff(picture.Pixel(x, y)) ? 1 : 0;
    }
  }
  return count;
}

TEST(HostileHostViewport, AnAnnouncedViewportOfAnotherAspectKeepsTheRightEdgesPuffs) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  smoke_host::SmokeHost host;
  ASSERT_TRUE(host.Ready());
  const int honest = host.AddInstance({});
  const int announcedWide = host.AddInstance({});
  ASSERT_GE(honest, 0);
  ASSERT_GE(announcedWide, 0);
  ASSERT_TRUE(host.AnnounceViewport(announcedWide, ffgl::Viewport{0, 0, 2 * kWidth, kHeight}));

  // A figure in the right third of the picture, walking a little so the
  // motion gate lets puffs be born.
  hostkit::FloatImage pictures[2];
  for (int frame = 0; frame < 24; ++frame) {
    smoke_host::Figure figure;
    figure.left = 1.25f + 0.004f * static_cast<float>(frame);
    host.SetInput(smoke_host::FigurePicture(kWidth, kHeight, figure));
    const double now = 30.0 + frame * smoke_host::kFrameInterval;
    pictures[0] = host.Render(honest, now);
    pictures[1] = host.Render(announcedWide, now);
  }
  const int reference = PuffsAtTheRight(pictures[0]);
  ASSERT_GT(reference, 50) << "the honest host sees puffs at the right";
  // The announced size changes only the analysis fields' height.
  EXPECT_GT(PuffsAtTheRight(pictures[1]), reference / 2);
  host.Release();
}

}  // namespace
