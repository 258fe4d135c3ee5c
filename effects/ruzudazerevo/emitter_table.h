// The emitter table the smoke's pre pass fills: six 640 x 192 tiles, three
// across and two up, one texel per emitter cell (tile = layer * 3 +
// generation). The GLSL is given these very numbers (SmokeConstants). Only
// layer 0 is drawn from, and only the cells of the puff grid can hold a puff
// on screen.
#pragma once

#include "effects/ruzudazerevo/puff_generations.h"
#include "fields/frame_sizes.h"
#include "framework/pre_region.h"

namespace ruzudazerevo {

inline constexpr int kEmitterTileWidth = 640;
inline constexpr int kEmitterTileHeight = 192;
inline constexpr int kEmitterTableWidth = 3 * kEmitterTileWidth;
inline constexpr int kEmitterTableHeight = 2 * kEmitterTileHeight;
// The emitter cells' side in picture heights.
inline constexpr double kCellSize = 0.03;

// Cells per generation, counted from the table's origin, that can hold a puff
// on screen in a picture of this size: the picture and its margin.
struct PuffGrid {
  int columns = 0;
  int rows = 0;
};
PuffGrid PuffGridFor(fields::Size picture);

// The texels whose record can change between frames: the puff grid's cells in
// each generation's layer-0 tile. Every other texel holds the empty record on
// every frame (layer 1 is unused, and cells beyond the grid lie more than
// three cells outside the picture, where the pre pass culls them).
fx::TableRects EmitterTableLiveRegion(fields::Size picture);

}  // namespace ruzudazerevo
