#include "debris/material_table.h"

#include <algorithm>
#include <cmath>

namespace debris {

namespace {

// clang-format off
constexpr std::array<Material, kMaterialCount> kMaterials = {{
  //  mG    mTau  mInh mPop  mSpin mFlA  mFlW mStr  mExp mTw  mAdd mLife mSzMin mSzMax mSpawn mDrip mQ mTurb mShape mSzBy mRest mFric mColl
  {0.03f, 0.3f,  2.0f, 0.13f, 3.5f, 0.0f, 0.0f, 0.0f,  0.0f, 0.0f, 0.0f, 1.8f, 0.012f, 0.034f, 1.0f, 0.0f, 0.0f, 0.0f, kShapeFragment, 0.3f,  0.25f, 0.4f,  1.0f},  // Fragment
  {4.9f,  2.5f,  1.2f, 0.35f, 6.0f, 0.0f, 0.0f, 0.0f,  0.0f, 0.0f, 0.0f, 2.2f, 0.012f, 0.03f,  1.0f, 0.0f, 0.0f, 0.0f, kShapeShard, 1.0f,  0.45f, 0.3f,  1.0f},  // Solid
  {4.9f,  0.09f, 1.4f, 0.2f,  1.5f, 0.28f, 5.0f, 0.0f, 0.0f, 0.0f, 0.0f, 3.0f, 0.016f, 0.032f, 1.0f, 0.0f, 0.0f, 0.0f, kShapeLeaf, 0.5f,  0.1f,  0.6f,  1.0f},  // Leaf Paper
  {4.9f,  1.5f,  1.3f, 0.45f, 0.0f, 0.0f, 0.0f, 0.12f, 0.0f, 0.0f, 0.0f, 1.4f, 0.004f, 0.012f, 2.2f, 1.0f, 0.0f, 0.0f, kShapeDrop, -1.0f, 0.05f, 0.25f, 1.0f},  // Water
  {4.9f,  0.9f,  0.9f, 0.15f, 0.0f, 0.0f, 0.0f, 0.25f, 0.0f, 0.0f, 0.0f, 1.6f, 0.008f, 0.022f, 1.0f, 1.0f, 0.0f, 0.0f, kShapeDrop, -0.5f, 0.0f,  0.9f,  1.0f},  // Viscous
  {-0.9f, 0.45f, 0.8f, 0.1f,  0.8f, 0.0f, 0.0f, 0.0f,  2.2f, 0.0f, 0.5f, 2.0f, 0.02f,  0.045f, 1.2f, 0.0f, 0.0f, 0.25f, kShapeCloud, 1.0f,  0.0f,  0.05f, 1.0f},  // Gas Fire
  {0.0f,  0.35f, 0.7f, 0.08f, 0.0f, 0.0f, 0.0f, 0.0f,  0.0f, 1.0f, 1.0f, 1.0f, 0.006f, 0.016f, 1.6f, 0.0f, 0.0f, 0.05f, kShapeLight, 0.0f,  0.0f,  0.0f,  0.0f},  // Light
  {2.2f,  0.7f,  1.6f, 0.3f,  0.0f, 0.0f, 0.0f, 0.35f, 0.0f, 0.3f, 1.0f, 0.9f, 0.004f, 0.01f,  2.0f, 0.0f, 0.0f, 0.0f, kShapeSpark, -0.3f, 0.5f,  0.2f,  1.0f},  // Sparks
  {4.9f,  0.22f, 1.1f, 0.15f, 0.0f, 0.0f, 0.0f, 0.05f, 0.0f, 0.0f, 0.0f, 1.6f, 0.003f, 0.007f, 3.0f, 0.0f, 0.0f, 0.02f, kShapeGrain, 0.0f,  0.2f,  0.5f,  1.0f},  // Sand Dust
  {3.0f,  0.6f,  1.0f, 0.12f, 0.0f, 0.0f, 0.0f, 0.0f,  0.0f, 0.0f, 0.0f, 1.2f, 0.008f, 0.02f,  1.2f, 0.0f, 1.0f, 0.0f, kShapePixel, 0.5f,  0.3f,  0.3f,  1.0f},  // Digital
}};
// clang-format on

// The render draws clouds unlit, as glow and coverage: their program
// leaves out the picture's light, which would cost every pixel five samples.
constexpr bool CloudsGlow() {
  for (const Material& m : kMaterials) {
    if (m.mShape == kShapeCloud && m.mAdditive < 0.5f) return false;
  }
  return true;
}
static_assert(CloudsGlow(), "a cloud material with mAdditive below 0.5 needs the lit cloud back");

constexpr int kNoneValue = 0;
constexpr int kAutoValue = 1;
constexpr int kFirstRowValue = 2;

}  // namespace

const std::array<Material, kMaterialCount>& MaterialTable() { return kMaterials; }

std::optional<int> ChooseMaterialRow(float materialValue, int defaultRow) {
  // std::round takes halves away from zero; NaN counts as "None".
  if (std::isnan(materialValue)) return std::nullopt;
  const float rounded = std::round(std::clamp(materialValue, -1.0e6f, 1.0e6f));
  const int value = static_cast<int>(rounded);
  if (value == kNoneValue) return std::nullopt;
  const int row = value == kAutoValue ? defaultRow : value - kFirstRowValue;
  return std::clamp(row, 0, kMaterialCount - 1);
}

}  // namespace debris
