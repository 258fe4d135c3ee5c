// The debris simulation program on the GPU: one step of hand-made pieces
// against a C++ evaluation of the same formulas, the collision switches, and
// where and how pieces are born.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "debris/material_table.h"
#include "tests/gl/debris_test_support.h"

namespace {

using debris::MaterialTable;
using debris_test::FloatPicture;
using debris_test::H21;
using debris_test::Piece;
using debris_test::PieceSet;
using debris_test::SimPictures;
using debris_test::SimUniforms;
using debris_test::Vec4;

constexpr int kFieldWidth = 64;
constexpr int kFieldHeight = 36;
constexpr int kFragment = 0, kSolid = 1, kWater = 3, kGasFire = 5, kLight = 6, kSandDust = 8;

const debris::Material& Row(int row) { return MaterialTable()[static_cast<size_t>(row)]; }

// A body over the middle of the picture moving gently right: mask 1 inside,
// small blur 0.8, a large blur falling off towards the lower right (so the
// outward normal points right and down), no motion left out.
SimPictures BodyPictures() {
  SimPictures p;
  p.picture = FloatPicture::Flat(kFieldWidth, kFieldHeight, {0.5f, 0.4f, 0.3f, 1.0f});
  p.physics = FloatPicture::Flat(kFieldWidth, kFieldHeight, {0.05f, 0.02f, 0.0f, 0.0f});
  p.field = FloatPicture::Make(kFieldWidth, kFieldHeight, [](float u, float v) {
    const bool inside = u > 0.15f && u < 0.55f && v > 0.2f && v < 0.8f;
    return Vec4{inside ? 1.0f : 0.0f, inside ? 0.8f : 0.0f, 0.9f - 0.5f * u + 0.3f * v, 0.5f};
  });
  p.motion = FloatPicture::Flat(kFieldWidth, kFieldHeight, {1.0f, 0.0f, 0.0f, 0.0f});
  return p;
}

// Dead pieces carrying values of their own, which a piece that is not born
// must keep.
PieceSet DeadPieces() {
  PieceSet pieces(debris::kPieceCount);
  for (int i = 0; i < debris::kPieceCount; ++i) {
    Piece& p = pieces[i];
    p.x = 0.01f * static_cast<float>(i);
    p.y = 0.3f;
    p.vx = 0.2f;
    p.gravity = 1.0f;
    p.size = 0.01f;
    p.phase = 3.0f;
    p.lifeScale = 0.9f;
    p.z = 0.4f;
  }
  return pieces;
}

Piece Live(float x, float y, float vx, float vy, float life, float z = 0.5f) {
  Piece p;
  p.x = x;
  p.y = y;
  p.vx = vx;
  p.vy = vy;
  p.life = life;
  p.gravity = 4.9f;
  p.angle = 0.2f;
  p.spin = 3.0f;
  p.size = 0.02f;
  p.phase = 12.0f;
  p.lifeScale = 1.2f;
  p.z = z;
  p.zVel = 0.4f;
  p.tilt = 0.5f;
  p.tiltSpeed = 2.0f;
  return p;
}

// Hand-made live pieces, each showing one part of the step; the others of
// the 96 are dead.
enum HandMade {
  kFreeFlight = 0,   // drag and gravity only (away from the body's depth)
  kIntoBody = 1,     // inside the body, moving into it: bounce and push-out
  kOutOfBody = 2,    // inside, moving out: push-out only
  kNewborn = 3,      // inside but younger than 0.08 s: no collision
  kDeep = 4,         // inside but at depth 0.3: no collision
  kFloorBounce = 5,  // hits the floor fast: bounces
  kFloorSettle = 6,  // hits it slowly: vertical velocity exactly 0
  kLeftWall = 7,
  kRightWall = 8,
  kFarDepth = 9,       // depth clamped at 3
  kNearDepth = 10,     // depth clamped at -1.1
  kLeavesTop = 11,     // out of view: dies
  kAgesOut = 12,       // life written as 0, never below
  kDefaultScale = 13,  // a stored lifetime scale of 0.1 or less counts as 1
  kLightFloater = 14,  // light gravity above the floor threshold
};

PieceSet HandMadePieces() {
  PieceSet pieces = DeadPieces();
  pieces[kFreeFlight] = Live(0.7f, 0.6f, 0.1f, 0.3f, 0.8f);
  pieces[kIntoBody] = Live(0.3f, 0.5f, -0.4f, 0.1f, 0.5f, 0.1f);
  pieces[kOutOfBody] = Live(0.4f, 0.4f, 0.5f, -0.2f, 0.5f, -0.2f);
  pieces[kNewborn] = Live(0.3f, 0.5f, -0.4f, 0.1f, 0.99f, 0.0f);
  pieces[kDeep] = Live(0.3f, 0.5f, -0.4f, 0.1f, 0.5f, 0.3f);
  pieces[kFloorBounce] = Live(0.7f, 0.045f, 0.2f, -1.0f, 0.6f);
  pieces[kFloorSettle] = Live(0.8f, 0.0405f, 0.1f, -0.03f, 0.6f);
  pieces[kLeftWall] = Live(0.002f, 0.7f, -0.5f, 0.0f, 0.6f);
  pieces[kRightWall] = Live(0.998f, 0.7f, 0.5f, 0.1f, 0.6f);
  pieces[kFarDepth] = Live(0.6f, 0.9f, 0.0f, 0.0f, 0.6f, 2.99f);
  pieces[kFarDepth].zVel = 10.0f;
  pieces[kNearDepth] = Live(0.6f, 0.9f, 0.0f, 0.0f, 0.6f, -1.09f);
  pieces[kNearDepth].zVel = -10.0f;
  pieces[kLeavesTop] = Live(0.6f, 1.345f, 0.0f, 2.0f, 0.6f);
  pieces[kLeavesTop].gravity = -1.0f;
  pieces[kAgesOut] = Live(0.6f, 0.9f, 0.0f, 0.0f, 0.005f);
  pieces[kAgesOut].lifeScale = 1.0f;
  pieces[kDefaultScale] = Live(0.6f, 0.9f, 0.0f, 0.0f, 0.5f);
  pieces[kDefaultScale].lifeScale = 0.05f;
  pieces[kLightFloater] = Live(0.9f, 0.0405f, 0.0f, -0.3f, 0.6f);
  pieces[kLightFloater].gravity = 0.1f;
  return pieces;
}

struct StepCase {
  std::string name;
  int row;
  SimUniforms uniforms;
};

std::vector<StepCase> StepCases() {
  std::vector<StepCase> cases;
  const char* const names[] = {"Fragment", "Solid", "LeafPaper", "Water",    "Viscous",
                               "GasFire",  "Light", "Sparks",    "SandDust", "Digital"};
  for (int row = 0; row < debris::kMaterialCount; ++row) cases.push_back({names[row], row, {}});
  SimUniforms noCollide;
  noCollide.collide = 0.0f;
  cases.push_back({"SolidCollideOff", kSolid, noCollide});
  SimUniforms halfCollide;
  halfCollide.collide = 0.5f;
  cases.push_back({"SolidCollideHalf", kSolid, halfCollide});
  SimUniforms noFloor;
  noFloor.ground = 0.5f;
  cases.push_back({"SolidGroundOff", kSolid, noFloor});
  SimUniforms square;
  square.aspect = 1.0f;
  square.dt = 1.0f / 15.0f;
  square.seed = 40.2f;
  cases.push_back({"GasFireSquareSlow", kGasFire, square});
  return cases;
}

class DebrisStep : public debris_test::DebrisGLTest,
                   public ::testing::WithParamInterface<StepCase> {};

// Every value of every piece, as the four stage passes wrote it, matches the
// C++ evaluation; llvmpipe's exp, sin and bilinear weights leave small
// differences.
TEST_P(DebrisStep, OneStepMatchesTheFormulas) {
  const StepCase& c = GetParam();
  const SimPictures pictures = BodyPictures();
  const PieceSet before = HandMadePieces();
  WriteSet(state_.Current(), before);
  const PieceSet after = Simulate(Row(c.row), c.uniforms, pictures);
  for (int i = 0; i < debris::kPieceCount; ++i) {
    const Piece expected =
        debris_test::ReferenceStep(i, before[i], Row(c.row), c.uniforms, pictures);
    debris_test::ExpectPiecesNear(after[i], expected, 2e-4f, i);
  }
}

INSTANTIATE_TEST_SUITE_P(Materials, DebrisStep, ::testing::ValuesIn(StepCases()),
                         [](const auto& testCase) { return testCase.param.name; });

class DebrisSimulation : public debris_test::DebrisGLTest {
 protected:
  PieceSet Step(int row, const SimUniforms& uniforms, const PieceSet& before,
                const SimPictures& pictures = BodyPictures()) {
    WriteSet(state_.Current(), before);
    return Simulate(Row(row), uniforms, pictures);
  }
};

// What each hand-made piece must show, independently of the C++ evaluation.
TEST_F(DebrisSimulation, CollisionsFloorAndWallsFollowTheirSwitches) {
  const PieceSet before = HandMadePieces();
  SimUniforms noCollide;
  noCollide.collide = 0.0f;
  const PieceSet free = Step(kSolid, noCollide, before);
  const PieceSet solid = Step(kSolid, {}, before);
  const float floorY = 0.03f + 0.02f * 0.5f;
  EXPECT_GT(solid[kIntoBody].x, free[kIntoBody].x) << "pushed out towards the lower right";
  EXPECT_LT(solid[kIntoBody].y, free[kIntoBody].y);
  EXPECT_GT(solid[kIntoBody].vx, free[kIntoBody].vx + 0.2f)
      << "its motion into the body was turned back";
  EXPECT_GT(solid[kOutOfBody].x, free[kOutOfBody].x) << "pushed out, not bounced";
  EXPECT_FLOAT_EQ(solid[kOutOfBody].vx, free[kOutOfBody].vx);
  EXPECT_FLOAT_EQ(solid[kFloorBounce].y, floorY);
  EXPECT_GT(solid[kFloorBounce].vy, 0.3f);
  EXPECT_FLOAT_EQ(solid[kFloorSettle].y, floorY);
  EXPECT_EQ(solid[kFloorSettle].vy, 0.0f) << "a bounce below 0.06 settles to exactly 0";
  EXPECT_EQ(solid[kLeftWall].x, 0.0f);
  EXPECT_GT(solid[kLeftWall].vx, 0.0f);
  EXPECT_EQ(solid[kRightWall].x, 1.0f);
  EXPECT_LT(solid[kRightWall].vx, 0.0f);
  EXPECT_EQ(solid[kFarDepth].z, 3.0f);
  EXPECT_EQ(solid[kNearDepth].z, -1.1f);
  EXPECT_EQ(solid[kLeavesTop].life, 0.0f);
  EXPECT_EQ(solid[kAgesOut].life, 0.0f);
  EXPECT_EQ(solid[kDefaultScale].lifeScale, 1.0f);
  EXPECT_FLOAT_EQ(solid[kLightFloater].y, floorY) << "gravity 0.1 is above the floor's 0.05";

  // Collide 0: no body, no floor, no walls.
  EXPECT_LT(free[kIntoBody].vx, -0.39f);
  EXPECT_LT(free[kFloorBounce].y, floorY);
  EXPECT_LT(free[kLeftWall].x, 0.0f);
  EXPECT_GT(free[kRightWall].x, 1.0f);
  // The body step leaves the young and the deep pieces alone in any case.
  EXPECT_FLOAT_EQ(solid[kNewborn].x, free[kNewborn].x);
  EXPECT_FLOAT_EQ(solid[kDeep].x, free[kDeep].x);

  // Ground at 0.5: only the floor goes.
  SimUniforms noFloor;
  noFloor.ground = 0.5f;
  const PieceSet walls = Step(kSolid, noFloor, before);
  EXPECT_LT(walls[kFloorBounce].y, floorY);
  EXPECT_EQ(walls[kLeftWall].x, 0.0f);
  EXPECT_FLOAT_EQ(walls[kIntoBody].x, solid[kIntoBody].x);

  // "Light" never collides, whatever Collide is.
  const PieceSet light = Step(kLight, {}, before);
  EXPECT_LT(light[kLeftWall].x, 0.0f);
  EXPECT_LT(light[kFloorBounce].y, floorY);
  EXPECT_LT(light[kIntoBody].vx, -0.3f);
}

// "Gas Fire" pieces get negative gravity: they rise, and the floor (which
// needs gravity above 0.05) never holds them.
TEST_F(DebrisSimulation, GasFireRisesAndNeverTouchesTheFloor) {
  SimUniforms u;
  u.amount = 1.0f;
  SimPictures pictures = BodyPictures();
  pictures.physics = FloatPicture::Flat(kFieldWidth, kFieldHeight, {0.4f, 0.0f, 0.0f, 0.0f});
  pictures.field = FloatPicture::Flat(kFieldWidth, kFieldHeight, {1.0f, 0.8f, 0.5f, 0.5f});
  PieceSet born = Step(kGasFire, u, DeadPieces(), pictures);
  int count = 0;
  for (const Piece& p : born) {
    if (p.life <= 0.0f) continue;
    ++count;
    EXPECT_LT(p.gravity, -0.9f * 0.8f + 1e-5f);
    EXPECT_GT(p.gravity, -0.9f * 1.2f - 1e-5f);
  }
  EXPECT_GT(count, 30);

  // A rising piece below the floor line stays where the step takes it.
  PieceSet low = HandMadePieces();
  low[kFloorBounce].gravity = -0.9f;
  const PieceSet after = Step(kGasFire, {}, low);
  EXPECT_LT(after[kFloorBounce].y, 0.03f + 0.02f * 0.5f);
  EXPECT_LT(after[kFloorBounce].vy, 0.0f);
}

// A silhouette at u = 0.5 with the subject on the left, the effect's picture
// opaque up to u = 0.6 and the body moving right fast enough everywhere.
SimPictures SilhouettePictures(float bodySpeed) {
  SimPictures p;
  p.picture = FloatPicture::Make(kFieldWidth, kFieldHeight, [](float u, float v) {
    return u < 0.6f ? Vec4{0.8f * u, v, 0.3f, 1.0f} : Vec4{0, 0, 0, 0};
  });
  p.physics = FloatPicture::Flat(kFieldWidth, kFieldHeight, {bodySpeed, 0.0f, 0.0f, 0.0f});
  p.field = FloatPicture::Make(kFieldWidth, kFieldHeight, [](float u, float) {
    const float b = std::clamp(0.5f - (u - 0.5f) * 2.5f, 0.0f, 1.0f);
    return Vec4{u < 0.5f ? 1.0f : 0.0f, u < 0.5f ? 0.8f : 0.0f, b, 0.5f};
  });
  p.motion = FloatPicture::Flat(kFieldWidth, kFieldHeight, {1.0f, 0.0f, 0.0f, 0.0f});
  return p;
}

int CountAlive(const PieceSet& pieces) {
  return static_cast<int>(
      std::count_if(pieces.begin(), pieces.end(), [](const Piece& p) { return p.life > 0.0f; }));
}

TEST_F(DebrisSimulation, PiecesAreBornOnlyOnTheMovingSilhouetteInsideThePicture) {
  SimUniforms u;
  u.amount = 1.0f;
  const SimPictures moving = SilhouettePictures(0.3f);
  const PieceSet dead(debris::kPieceCount);
  const PieceSet born = Step(kSolid, u, dead, moving);
  EXPECT_GT(CountAlive(born), 30);
  for (int i = 0; i < debris::kPieceCount; ++i) {
    const Piece& p = born[i];
    if (p.life <= 0.0f) {
      EXPECT_EQ(p.spawned, 0.0f) << i;
      continue;
    }
    EXPECT_EQ(p.life, 1.0f);
    EXPECT_EQ(p.spawned, 1.0f);
    // edge >= 0.35 puts the site within 0.13 of the silhouette.
    EXPECT_LE(std::fabs(p.x - 0.5f), 0.131f) << i;
    EXPECT_LT(p.x, 0.6f) << "inside the effect's opaque picture";
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_GT(p.vx, 0.0f) << "flung with the body and out through the silhouette";
    const debris::Material& m = Row(kSolid);
    EXPECT_GE(p.size, m.mSizeMin * 0.4f - 1e-6f);
    EXPECT_LE(p.size, m.mSizeMax * 2.0f + 1e-6f);
    EXPECT_GE(p.lifeScale, 0.6f);
    EXPECT_LE(p.lifeScale, 1.4f);
    const std::optional<Piece> expected = debris_test::ReferenceBirth(p, m, u, moving);
    ASSERT_TRUE(expected.has_value()) << "piece " << i << " was born where it may not be";
    debris_test::ExpectPiecesNear(p, *expected, 1e-3f, i);
  }
}

TEST_F(DebrisSimulation, NoBirthsWithoutMotionHistoryOrPictureOrAmount) {
  SimUniforms u;
  u.amount = 1.0f;
  const PieceSet dead(debris::kPieceCount);
  // The first frame's dead set, the body standing still.
  EXPECT_EQ(CountAlive(Step(kSolid, u, dead, SilhouettePictures(0.0f))), 0);
  // Moving, but the motion history is below 0.3 ...
  SimPictures quiet = SilhouettePictures(0.3f);
  quiet.motion = FloatPicture::Flat(kFieldWidth, kFieldHeight, {0.25f, 0, 0, 0});
  EXPECT_EQ(CountAlive(Step(kSolid, u, dead, quiet)), 0);
  // ... which counts only while the motion field is on.
  SimUniforms noMotionField = u;
  noMotionField.useMotion = false;
  EXPECT_GT(CountAlive(Step(kSolid, noMotionField, dead, quiet)), 30);
  // The effect's picture is not opaque enough anywhere.
  SimPictures faint = SilhouettePictures(0.3f);
  faint.picture = FloatPicture::Flat(kFieldWidth, kFieldHeight, {0.2f, 0.2f, 0.2f, 0.55f});
  EXPECT_EQ(CountAlive(Step(kSolid, u, dead, faint)), 0);
  // Debris at 0.
  u.amount = 0.0f;
  EXPECT_EQ(CountAlive(Step(kSolid, u, dead, SilhouettePictures(0.3f))), 0);
}

// "Water" and "Viscous" drip from slow edges facing down: straight down at
// 0.05, without depth velocity; other materials need the body to move.
TEST_F(DebrisSimulation, SlowDownwardEdgesDripForWaterAndViscous) {
  SimPictures hanging = SilhouettePictures(0.0f);
  hanging.field = FloatPicture::Make(kFieldWidth, kFieldHeight, [](float, float v) {
    const float b = std::clamp(0.5f + (v - 0.5f) * 2.5f, 0.0f, 1.0f);  // subject above
    return Vec4{v > 0.5f ? 1.0f : 0.0f, 0.8f, b, 0.5f};
  });
  hanging.picture = FloatPicture::Flat(kFieldWidth, kFieldHeight, {0.3f, 0.3f, 0.3f, 1.0f});
  SimUniforms u;
  u.amount = 1.0f;
  const PieceSet dead(debris::kPieceCount);
  for (int row : {kWater, 4}) {
    SCOPED_TRACE("row " + std::to_string(row));
    const PieceSet drops = Step(row, u, dead, hanging);
    int count = 0;
    for (int i = 0; i < debris::kPieceCount; ++i) {
      const Piece& p = drops[i];
      if (p.life <= 0.0f) continue;
      ++count;
      EXPECT_EQ(p.vx, 0.0f);
      EXPECT_FLOAT_EQ(p.vy, -0.05f);
      EXPECT_EQ(p.zVel, 0.0f);
      EXPECT_LE(H21(static_cast<float>(i) + 3.0f, u.seed * 2.3f), 0.25f + 1e-3f) << i;
    }
    EXPECT_GT(count, 0);
  }
  EXPECT_EQ(CountAlive(Step(kSolid, u, dead, hanging)), 0);
  // An edge facing sideways does not drip.
  EXPECT_EQ(CountAlive(Step(kWater, u, dead, SilhouettePictures(0.0f))), 0);
}

// With every site qualifying, piece i is born exactly when its birth draw is
// below the chance, which never exceeds 0.95 however large Debris x mSpawn.
TEST_F(DebrisSimulation, BirthChanceIsCappedAt95Percent) {
  SimPictures everywhere = SilhouettePictures(0.3f);
  everywhere.field = FloatPicture::Flat(kFieldWidth, kFieldHeight, {1.0f, 0.8f, 0.5f, 0.5f});
  everywhere.picture = FloatPicture::Flat(kFieldWidth, kFieldHeight, {0.5f, 0.5f, 0.5f, 1.0f});
  SimUniforms u;
  u.amount = 1.0f;  // 1 x 0.6 x 3 = 1.8 for "Sand Dust"
  int aboveCap = 0;
  for (float seed : {1.61803f, 2.23606f, 3.85409f}) {
    u.seed = seed;
    const PieceSet born = Step(kSandDust, u, PieceSet(debris::kPieceCount), everywhere);
    for (int i = 0; i < debris::kPieceCount; ++i) {
      const float draw = H21(static_cast<float>(i), seed);
      if (draw >= 0.955f) {
        ++aboveCap;
        EXPECT_EQ(born[i].life, 0.0f) << "piece " << i << " draw " << draw;
      } else if (draw < 0.945f) {
        EXPECT_EQ(born[i].life, 1.0f) << "piece " << i << " draw " << draw;
      }
    }
  }
  EXPECT_GT(aboveCap, 0) << "the seeds must give some draws above the cap";
}

// Inertia 0: a new piece keeps only the random part of its velocity and
// flies at the body's depth.
TEST_F(DebrisSimulation, InertiaZeroGivesOnlyTheRandomPartOfTheVelocity) {
  SimUniforms u;
  u.amount = 1.0f;
  u.inertia = 0.0f;
  const SimPictures moving = SilhouettePictures(0.3f);
  const PieceSet dead(debris::kPieceCount);
  const PieceSet born = Step(kFragment, u, dead, moving);
  ASSERT_GT(CountAlive(born), 0);
  for (int i = 0; i < debris::kPieceCount; ++i) {
    if (born[i].life <= 0.0f) continue;
    EXPECT_EQ(born[i].zVel, 0.0f) << i;
    EXPECT_LE(std::fabs(born[i].vy), 0.07f * 1.5f / std::sqrt(0.4f) + 1e-4f) << i;
    const std::optional<Piece> expected =
        debris_test::ReferenceBirth(born[i], Row(kFragment), u, moving);
    ASSERT_TRUE(expected.has_value()) << i;
    debris_test::ExpectPiecesNear(born[i], *expected, 1e-3f, i);
  }
}

// A live piece whose state holds a NaN or an infinity in any one value (a
// driver fault, a bad frame upstream) reads as dead, all of it: after one
// step every value of every piece is finite, the broken pieces are dead and
// the others step as they would without them. Then the broken ones are born
// again like any dead piece.
TEST_F(DebrisSimulation, APieceWithANonFiniteValueIsDeadAndEveryValueStaysFinite) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Broken {
    const char* what;
    float Piece::*value;
    float bad;
  };
  const Broken broken[] = {{"x", &Piece::x, nan},       {"vy", &Piece::vy, inf},
                           {"life", &Piece::life, nan}, {"spin", &Piece::spin, -inf},
                           {"size", &Piece::size, inf}, {"lifeScale", &Piece::lifeScale, nan},
                           {"z", &Piece::z, nan},       {"tiltSpeed", &Piece::tiltSpeed, -inf}};
  constexpr int kFirstBroken = 80;
  PieceSet before = HandMadePieces();
  for (int k = 0; k < static_cast<int>(std::size(broken)); ++k) {
    Piece& piece = before[kFirstBroken + k];
    piece = Live(0.5f, 0.5f, 0.1f, 0.1f, 0.7f);
    piece.*broken[k].value = broken[k].bad;
  }
  const auto expectFinite = [](const PieceSet& pieces) {
    for (int i = 0; i < debris::kPieceCount; ++i) {
      const Piece& p = pieces[i];
      for (const float value :
           {p.x, p.y, p.vx, p.vy, p.life, p.gravity, p.angle, p.spin, p.size, p.phase, p.spawned,
            p.lifeScale, p.z, p.zVel, p.tilt, p.tiltSpeed}) {
        EXPECT_TRUE(std::isfinite(value)) << "piece " << i;
      }
    }
  };

  const SimUniforms quiet;  // amount 0: no piece is born
  const PieceSet after = Step(kSolid, quiet, before);
  expectFinite(after);
  const PieceSet clean = Step(kSolid, quiet, HandMadePieces());
  for (int i = 0; i < debris::kPieceCount; ++i) {
    if (i >= kFirstBroken && i < kFirstBroken + static_cast<int>(std::size(broken))) {
      EXPECT_EQ(after[i].life, 0.0f) << broken[i - kFirstBroken].what;
    } else {
      debris_test::ExpectPiecesNear(after[i], clean[i], 0.0f, i);
    }
  }

  SimUniforms births;
  births.amount = 1.0f;
  const PieceSet reborn = Step(kFragment, births, before, SilhouettePictures(0.3f));
  expectFinite(reborn);
  int bornAgain = 0;
  for (int k = 0; k < static_cast<int>(std::size(broken)); ++k) {
    bornAgain += reborn[kFirstBroken + k].life == 1.0f;
  }
  EXPECT_GT(bornAgain, 0) << "a broken piece is born again like any dead one";
}

}  // namespace
