// The part of the smoke's emitter table the pre pass draws every frame.
#include <gtest/gtest.h>

#include "effects/ruzudazerevo/emitter_table.h"

namespace {

TEST(EmitterTableRegion, OneRectanglePerGenerationOverThePuffGridOfLayerZero) {
  struct Case {
    fields::Size picture;
    int columns;
    int rows;
  };
  // Cell side 0.03 picture heights: ceil(aspect / 0.03) + 8 columns and
  // ceil(1 / 0.03) + 8 = 42 rows; a picture wider than the tile keeps the tile.
  const Case cases[] = {
      {{1920, 1080}, 68, 42}, {{640, 360}, 68, 42},     {{1080, 1920}, 27, 42},
      {{100, 100}, 42, 42},   {{20000, 1000}, 640, 42},
  };
  for (const Case& c : cases) {
    const ruzudazerevo::PuffGrid grid = ruzudazerevo::PuffGridFor(c.picture);
    EXPECT_EQ(grid.rows, 42);
    const fx::TableRects live = ruzudazerevo::EmitterTableLiveRegion(c.picture);
    ASSERT_EQ(live.size(), 3u);
    for (int generation = 0; generation < 3; ++generation) {
      const fx::TableRect expected{generation * 640, 0, c.columns, c.rows};
      EXPECT_EQ(live[generation], expected)
          << c.picture.width << "x" << c.picture.height << " generation " << generation;
    }
  }
  EXPECT_TRUE(ruzudazerevo::EmitterTableLiveRegion({0, 0}).empty());
}

}  // namespace
