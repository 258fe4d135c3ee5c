// What the debris' C++ and GLSL share: the number of pieces, the atlas'
// grid of tiles and the shapes the pieces are drawn as. The GLSL side gets
// them from DebrisDefinitions(), in front of every debris program, so
// neither side restates a number of the other's.
#pragma once

#include <string>

namespace debris {

constexpr int kPieceCount = 96;

// Piece i's atlas tile is in column i mod kAtlasColumns and row i div
// kAtlasColumns (row 0 at the bottom).
constexpr int kAtlasColumns = 12;
constexpr int kAtlasRows = 8;
constexpr int kAtlasTileTexels = 32;
constexpr int kAtlasWidth = kAtlasColumns * kAtlasTileTexels;
constexpr int kAtlasHeight = kAtlasRows * kAtlasTileTexels;
static_assert(kAtlasColumns * kAtlasRows == kPieceCount, "every piece has an atlas tile");

// The shape a material's pieces are drawn as (the material table's mShape).
// Any value above kShapePixel is drawn as a pixel.
enum Shape : int {
  kShapeFragment,  // irregular fragment
  kShapeShard,     // polished shard, 3 to 5 sides
  kShapeLeaf,
  kShapeDrop,
  kShapeCloud,  // small cloud of three rolling lobes
  kShapeLight,  // glowing point with a four-ray star
  kShapeSpark,  // streak trailing behind its head
  kShapeGrain,
  kShapePixel,
};
constexpr int kShapeCount = kShapePixel + 1;

// The GLSL definitions of the constants above (DEBRIS_PIECES, ATLAS_COLUMNS,
// ATLAS_ROWS, SHAPE_FRAGMENT .. SHAPE_PIXEL).
const std::string& DebrisDefinitions();
// The same with SHAPE, the shape a piece program draws, for its programs.
std::string PieceDefinitions(int shape);

}  // namespace debris
