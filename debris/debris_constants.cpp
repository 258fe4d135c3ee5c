/*
 * Turns the shared C++ constants into GLSL definition text, one common version and one per piece
 * shape.
 */
#include "debris/debris_constants.h"

#include "sdk/glsl_definitions.h"

namespace debris {

namespace {

sdk::GlslDefinitions Definitions() {
  sdk::GlslDefinitions definitions;
  definitions.Int("DEBRIS_PIECES", kPieceCount)
      .Int("ATLAS_COLUMNS", kAtlasColumns)
      .Int("ATLAS_ROWS", kAtlasRows)
      .Int("SHAPE_FRAGMENT", kShapeFragment)
      .Int("SHAPE_SHARD", kShapeShard)
      .Int("SHAPE_LEAF", kShapeLeaf)
      .Int("SHAPE_DROP", kShapeDrop)
      .Int("SHAPE_CLOUD", kShapeCloud)
      .Int("SHAPE_LIGHT", kShapeLight)
      .Int("SHAPE_SPARK", kShapeSpark)
      .Int("SHAPE_GRAIN", kShapeGrain)
      .Int("SHAPE_PIXEL", kShapePixel);
  return definitions;
}

}  // namespace

const std::string& DebrisDefinitions() {
  // Built on the first call and kept until the process ends, so the returned reference stays
  // valid.
  static const std::string text = Definitions().Text();
  return text;
}

// Definitions() hands back a fresh set each time, so SHAPE never ends up in the shared text.
std::string PieceDefinitions(int shape) { return Definitions().Int("SHAPE", shape).Text(); }

}  // namespace debris
