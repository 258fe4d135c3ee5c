// The debris material table, the choice of row from the host's `Material`
// option and the debris clock, none of which needs a GL context.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "debris/debris_clock.h"
#include "debris/debris_system.h"
#include "debris/material_table.h"

namespace {

using debris::ChooseMaterialRow;
using debris::MaterialTable;

// Columns read off the material sheet, one entry per row from "Fragment" to
// "Digital", for the fields whose mistakes change the most: how pieces fall,
// what they look like, whether they collide and when they drip or glow.
TEST(DebrisMaterialTable, RowsCarryTheMaterialsOfTheSheet) {
  const std::vector<float> gravity = {0.03f, 4.9f, 4.9f, 4.9f, 4.9f, -0.9f, 0.0f, 2.2f, 4.9f, 3.0f};
  const std::vector<float> tau = {0.3f, 2.5f, 0.09f, 1.5f, 0.9f, 0.45f, 0.35f, 0.7f, 0.22f, 0.6f};
  const std::vector<float> life = {1.8f, 2.2f, 3.0f, 1.4f, 1.6f, 2.0f, 1.0f, 0.9f, 1.6f, 1.2f};
  const std::vector<float> sizeMax = {0.034f, 0.03f,  0.032f, 0.012f, 0.022f,
                                      0.045f, 0.016f, 0.01f,  0.007f, 0.02f};
  const std::vector<float> sizeBy = {0.3f, 1.0f, 0.5f, -1.0f, -0.5f, 1.0f, 0.0f, -0.3f, 0.0f, 0.5f};
  const std::vector<float> spawn = {1.0f, 1.0f, 1.0f, 2.2f, 1.0f, 1.2f, 1.6f, 2.0f, 3.0f, 1.2f};
  const std::vector<float> additive = {0, 0, 0, 0, 0, 0.5f, 1, 1, 0, 0};
  const std::vector<float> drip = {0, 0, 0, 1, 1, 0, 0, 0, 0, 0};
  const std::vector<float> collide = {1, 1, 1, 1, 1, 1, 0, 1, 1, 1};
  const std::vector<float> rest = {0.25f, 0.45f, 0.1f, 0.05f, 0.0f, 0.0f, 0.0f, 0.5f, 0.2f, 0.3f};
  const std::vector<float> friction = {0.4f,  0.3f, 0.6f, 0.25f, 0.9f,
                                       0.05f, 0.0f, 0.2f, 0.5f,  0.3f};
  const std::vector<int> shape = {0, 1, 2, 3, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(MaterialTable().size(), 10u);
  for (size_t row = 0; row < MaterialTable().size(); ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    const debris::Material& m = MaterialTable()[row];
    EXPECT_FLOAT_EQ(m.mG, gravity[row]);
    EXPECT_FLOAT_EQ(m.mTau, tau[row]);
    EXPECT_FLOAT_EQ(m.mLife, life[row]);
    EXPECT_FLOAT_EQ(m.mSizeMax, sizeMax[row]);
    EXPECT_FLOAT_EQ(m.mSizeBy, sizeBy[row]);
    EXPECT_FLOAT_EQ(m.mSpawn, spawn[row]);
    EXPECT_FLOAT_EQ(m.mAdditive, additive[row]);
    EXPECT_FLOAT_EQ(m.mDrip, drip[row]);
    EXPECT_FLOAT_EQ(m.mCollide, collide[row]);
    EXPECT_FLOAT_EQ(m.mRest, rest[row]);
    EXPECT_FLOAT_EQ(m.mFric, friction[row]);
    EXPECT_EQ(m.mShape, shape[row]);
    EXPECT_LT(m.mSizeMin, m.mSizeMax);
  }
  // Only "Leaf Paper" flutters, only "Gas Fire" expands, only "Digital" snaps.
  EXPECT_FLOAT_EQ(MaterialTable()[2].mFlutA, 0.28f);
  EXPECT_FLOAT_EQ(MaterialTable()[2].mFlutW, 5.0f);
  EXPECT_FLOAT_EQ(MaterialTable()[5].mExpand, 2.2f);
  EXPECT_FLOAT_EQ(MaterialTable()[9].mQuant, 1.0f);
}

TEST(DebrisMaterialChoice, NearestWholeNumberWithHalvesAwayFromZero) {
  constexpr int kAutoRow = 5;  // "Gas Fire", this effect's default
  struct Case {
    float value;
    std::optional<int> row;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<Case> cases = {
      {0.0f, std::nullopt},  // "None"
      {0.49f, std::nullopt},
      {-0.49f, std::nullopt},
      {nan, std::nullopt},
      {0.5f, kAutoRow},  // half goes up to "Auto"
      {1.0f, kAutoRow},
      {1.49f, kAutoRow},
      {1.5f, 0},  // "Fragment"
      {2.0f, 0},
      {2.5f, 1},  // "Solid"
      {7.0f, 5},
      {8.0f, 6},
      {11.0f, 9},  // "Digital"
      {11.5f, 9},  // out of range above: clamped to the last row
      {250.0f, 9},
      {inf, 9},
      {-0.5f, 0},  // -1: not "None", and below the first row
      {-7.0f, 0},
      {-inf, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("Material " + std::to_string(c.value));
    EXPECT_EQ(ChooseMaterialRow(c.value, kAutoRow), c.row);
  }
  EXPECT_EQ(ChooseMaterialRow(1.0f, 0), 0);
  EXPECT_EQ(ChooseMaterialRow(1.0f, 9), 9);
}

TEST(DebrisMaterialChoice, DebrisRunsWithAMaterialAndAnAmountAboveOneThousandth) {
  EXPECT_TRUE(debris::DebrisSystem::Wanted(2.0f, 1.0f));
  EXPECT_TRUE(debris::DebrisSystem::Wanted(1.0f, 0.0011f));
  EXPECT_FALSE(debris::DebrisSystem::Wanted(2.0f, 0.001f));
  EXPECT_FALSE(debris::DebrisSystem::Wanted(2.0f, 0.0f));
  EXPECT_FALSE(debris::DebrisSystem::Wanted(0.0f, 1.0f));
  EXPECT_FALSE(debris::DebrisSystem::Wanted(0.3f, 1.0f));
}

TEST(DebrisClock, SeedFollowsTheFrameCounterAndRepeatsEvery9973Frames) {
  debris::DebrisClock clock;
  EXPECT_EQ(clock.Frames(), 0u);
  clock.Advance(0.5f);
  EXPECT_EQ(clock.Frames(), 1u);
  EXPECT_FLOAT_EQ(clock.Seed(), 0.61803f + 1.0f);
  EXPECT_FLOAT_EQ(clock.Seconds(), 0.5f);
  for (int frame = 1; frame < 9973; ++frame) clock.Advance(0.5f);
  EXPECT_EQ(clock.Frames(), 9973u);
  EXPECT_FLOAT_EQ(clock.Seed(), 1.0f);
  // 9973 half-seconds: the clock wrapped at 4096 s.
  EXPECT_FLOAT_EQ(clock.Seconds(), std::fmod(9973.0f * 0.5f, 4096.0f));
  EXPECT_LT(clock.Seconds(), 4096.0f);
}

}  // namespace
