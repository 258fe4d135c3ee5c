#include "effects/ruzudazerevo/emitter_table.h"

#include <algorithm>
#include <cmath>

namespace ruzudazerevo {
namespace {

// Columns and rows beyond the picture's own: the table starts two cells before
// the drifted picture, cells up to three beyond it may hold a puff, and one
// more absorbs the rounding of each end.
constexpr int kGridMargin = 8;

}  // namespace

PuffGrid PuffGridFor(fields::Size picture) {
  const double aspect = static_cast<double>(picture.width) / static_cast<double>(picture.height);
  return {static_cast<int>(std::ceil(aspect / kCellSize)) + kGridMargin,
          static_cast<int>(std::ceil(1.0 / kCellSize)) + kGridMargin};
}

fx::TableRects EmitterTableLiveRegion(fields::Size picture) {
  if (picture.IsEmpty()) return {};
  const PuffGrid grid = PuffGridFor(picture);
  fx::TableRects live;
  for (int generation = 0; generation < kGenerations; ++generation) {
    live.push_back({generation * kEmitterTileWidth, 0, std::min(grid.columns, kEmitterTileWidth),
                    std::min(grid.rows, kEmitterTileHeight)});
  }
  return live;
}

}  // namespace ruzudazerevo
