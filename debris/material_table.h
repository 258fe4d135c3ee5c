// The ten debris materials and the choice of one from the host's `Material`
// option. A row sets how the pieces move (simulation) and how they look
// (render); the field order is the row layout.
#pragma once

#include <array>
#include <optional>

#include "debris/debris_constants.h"

namespace debris {

struct Material {
  float mG;         // gravity; 0 <= mG < 0.5 means a light, floating material
  float mTau;       // air-drag time constant of a middle-sized piece, seconds
  float mInherit;   // share of the body's velocity a new piece takes on
  float mPop;       // push out through the silhouette, and depth velocity
  float mSpin;      // spin and tumbling
  float mFlutA;     // flutter amplitude (drawing)
  float mFlutW;     // flutter frequency (drawing)
  float mStretch;   // stretch along the travel (drawing)
  float mExpand;    // growth over the life (drawing)
  float mTwinkle;   // twinkle (drawing)
  float mAdditive;  // share drawn as glow (drawing)
  float mLife;      // lifetime, seconds
  float mSizeMin;   // size range, picture heights
  float mSizeMax;
  float mSpawn;    // birth-rate factor
  float mDrip;     // above 0, slow downward edges drip
  float mQuant;    // above 0.5, snapped to a grid of the piece's size (drawing)
  float mTurb;     // turbulent kick every frame
  int mShape;      // which Shape the render draws
  float mSizeBy;   // how the violence of the move changes a new piece's size
  float mRest;     // restitution of bounces
  float mFric;     // friction
  float mCollide;  // strength of collisions
};

constexpr int kMaterialCount = 10;

// Rows 0 to 9: "Fragment", "Solid", "Leaf Paper", "Water", "Viscous",
// "Gas Fire", "Light", "Sparks", "Sand Dust", "Digital".
const std::array<Material, kMaterialCount>& MaterialTable();

// The row a `Material` value selects, nearest whole number with halves away
// from zero: 0 "None" selects nothing (debris off), 1 "Auto" the effect's
// default row, 2 to 11 rows 0 to 9. Any other value is clamped to a row.
std::optional<int> ChooseMaterialRow(float materialValue, int defaultRow);

}  // namespace debris
