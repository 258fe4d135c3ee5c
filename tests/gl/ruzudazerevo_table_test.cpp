// The smoke's emitter table, drawn by the real pre program on llvmpipe, against
// the same formulas evaluated on the CPU.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "framework/texture_units.h"
#include "sdk/fragment_program.h"
#include "sdk/shader_program.h"
#include "tests/gl/ruzudazerevo_gl_support.h"
#include "tests/gl/ruzudazerevo_reference.h"
#include "tests/gl/shared_gl_context.h"

namespace {

using ruzudazerevo_test::SmokeUniforms;
namespace ref = ruzudazerevo_ref;

constexpr int kTableW = 1920;
constexpr int kTableH = 384;

// Synthetic frame: the subject is the left half of the picture and moves in
// its lower half, where the moving subject is 1 (0 elsewhere), and the body
// moves at a constant velocity, which the table must not show. Nearest
// filtering makes every lookup one texel, so the CPU side knows each value
// exactly (lookups outside the picture repeat the edge).
constexpr float kBodyVelX = 0.2f, kBodyVelY = -0.1f;

float MovingSubjectAt(ref::V2 uv) {
  return std::clamp(uv.x, 0.0f, 1.0f) < 0.5f && std::clamp(uv.y, 0.0f, 1.0f) < 0.5f ? 1.0f : 0.0f;
}

bool IsNoPuff(const float* t) {
  return t[0] == 0.0f && t[1] == 0.0f && t[2] == -1.0f && t[3] == 0.0f;
}

// The hashes take fract() of products near 1e4, where one float ulp is about
// 1e-3: llvmpipe (which fuses multiply-adds) and the CPU may differ by a few
// of those.
constexpr float kHashTolerance = 1e-2f;

// Distance between two hash values in [0, 1), taken round the circle so that
// 0.9999 and 0.0001 count as close.
float HashDistance(float a, float b) {
  const float d = std::fabs(a - b);
  return std::min(d, 1.0f - d);
}

bool NearWrap(float hash) { return hash < kHashTolerance || hash > 1.0f - kHashTolerance; }

// A cell that one rounding may decide either way: a hash that may wrap round
// 0/1 or cross the density threshold, or a birth point on the edge of the
// subject or of the motion.
bool Undecided(const ref::CellResult& cell, float amount) {
  return NearWrap(cell.hash.x) || NearWrap(cell.hash.y) || NearWrap(cell.hash.z) ||
         NearWrap(cell.jitterHash.x) || NearWrap(cell.jitterHash.y) ||
         std::fabs(cell.hash.z - amount) < kHashTolerance ||
         std::fabs(cell.birthUV.x - 0.5f) < 1e-4f || std::fabs(cell.birthUV.y - 0.5f) < 1e-4f;
}

class SmokeTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fxtest::UseSharedGLContext());
    ASSERT_TRUE(pre_.Compile(sdk::kEffectVertexShader, ruzudazerevo_test::PreProgramText()));
    using ruzudazerevo_test::MakeFloatTexture;
    input_ = MakeFloatTexture(2, 1, {0.5f, 0.4f, 0.3f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    maskField_ = MakeFloatTexture(2, 1, {1.0f, 1.0f, 1.0f, 0.4f, 0.0f, 0.0f, 0.0f, 0.0f});
    // r history, g raw motion, b luma, a the moving subject.
    motion_ = MakeFloatTexture(2, 2,
                               {1.0f, 1.0f, 0.4f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f,  // lower row
                                0.0f, 0.0f, 0.4f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    phys_ = MakeFloatTexture(1, 1, {kBodyVelX, kBodyVelY, 0.0f, 0.0f});
  }

  void TearDown() override {
    const GLuint textures[] = {input_, maskField_, motion_, phys_};
    glDeleteTextures(4, textures);
    pre_.Release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  ref::Inputs ReferenceInputs(const SmokeUniforms& u) const {
    ref::Inputs in;
    in.time = u.time;
    in.life = u.life;
    in.rise = u.rise;
    in.spread = u.spread;
    in.amount = u.amount;
    in.aspect = static_cast<float>(u.width) / static_cast<float>(u.height);
    in.movingSubject = MovingSubjectAt;
    return in;
  }

  // The pre pass over the synthetic fields, its own unit empty as in the
  // framework's pre pass.
  std::vector<float> DrawTable(const SmokeUniforms& u) {
    namespace units = fx::units;
    return ruzudazerevo_test::DrawToFloatTarget(
        pre_, kTableW, kTableH,
        {fx::Input(units::kInput, input_), fx::Input(units::kMaskField, maskField_),
         fx::Input(units::kMotionField, motion_), fx::Input(units::kPhysField, phys_),
         fx::Input(units::kPre, 0)},
        [&](sdk::ShaderProgram& program) {
          ruzudazerevo_test::SetSmokeUniforms(program, u);
          program.Set("preTexel", 1.0f / kTableW, 1.0f / kTableH);
        });
  }

  sdk::ShaderProgram pre_;
  GLuint input_ = 0, maskField_ = 0, motion_ = 0, phys_ = 0;
};

struct TableCase {
  const char* name;
  SmokeUniforms uniforms;
};

SmokeUniforms WithTable(float time, int width, int height, float life, float rise, float spread,
                        float amount, float inertia) {
  SmokeUniforms u;
  u.time = time;
  u.width = width;
  u.height = height;
  u.life = life;
  u.rise = rise;
  u.spread = spread;
  u.amount = amount;
  u.inertia = inertia;
  return u;
}

// Each case is chosen away from generation steps and cell edges of the table
// origin, where one rounding could legitimately move a whole tile.
const TableCase kTableCases[] = {
    {"Landscape", WithTable(7.3f, 1280, 720, 2.5f, 0.5f, 0.6f, 0.7f, 0.8f)},
    {"PortraitShortLivedSinking", WithTable(123.45f, 720, 1280, 0.5f, -1.0f, 2.0f, 1.0f, 1.0f)},
    {"LongLivedFastRiseNoSpread", WithTable(3.1f, 1920, 1080, 6.0f, 2.0f, 0.0f, 0.3f, 0.0f)},
};

class SmokeTableCaseTest : public SmokeTableTest,
                           public ::testing::WithParamInterface<TableCase> {};

TEST_P(SmokeTableCaseTest, TableMatchesTheCpuFormulas) {
  const SmokeUniforms u = GetParam().uniforms;
  const ref::Inputs in = ReferenceInputs(u);
  for (int gi = 0; gi < 3; ++gi) {
    const float steps = (in.time + static_cast<float>(gi) / 3.0f * in.life) / in.life;
    ASSERT_GT(std::fabs(steps - std::round(steps)), 1e-3f) << "case too close to a generation step";
    const ref::V2 off = ref::Drift(ref::Generation(gi, in).age, in);
    for (float c : {-off.x / ref::kCell, -off.y / ref::kCell}) {
      ASSERT_GT(std::fabs(c - std::round(c)), 1e-3f) << "case too close to a cell edge";
    }
  }

  const std::vector<float> table = DrawTable(u);
  const float jit = 0.35f * u.spread;
  int live = 0, culled = 0, gated = 0, undecided = 0;
  float worstHash = 0.0f, worstPositionExcess = 0.0f;
  for (int y = 0; y < kTableH; ++y) {
    for (int x = 0; x < kTableW; ++x) {
      const float* got = &table[(static_cast<size_t>(y) * kTableW + x) * 4];
      const ref::CellResult want = ref::TableTexel(x, y, in);
      if (want.verdict == ref::Verdict::kOtherLayer || want.verdict == ref::Verdict::kCulled) {
        if (want.verdict == ref::Verdict::kCulled) ++culled;
        ASSERT_TRUE(IsNoPuff(got)) << "texel " << x << ", " << y << " should be empty: " << got[0]
                                   << " " << got[1] << " " << got[2] << " " << got[3];
        continue;
      }
      if (Undecided(want, in.amount)) {
        ++undecided;
        continue;
      }
      if (want.verdict != ref::Verdict::kLive) {
        ++gated;
        ASSERT_TRUE(IsNoPuff(got)) << "texel " << x << ", " << y << " should hold no puff";
        continue;
      }
      ++live;
      ASSERT_GE(got[2], 0.0f) << "texel " << x << ", " << y << " should hold a puff";
      worstHash = std::max(
          {worstHash, HashDistance(got[2], want.record.z), HashDistance(got[3], want.record.w)});
      // The hashes place the birth point in its cell and set the puff's own
      // drift, so their rounding moves the puff by this much at most.
      const float positionTolerance = 1e-4f + (0.6f * ref::kCell + jit * want.age) * kHashTolerance;
      worstPositionExcess =
          std::max({worstPositionExcess, std::fabs(got[0] - want.record.x) - positionTolerance,
                    std::fabs(got[1] - want.record.y) - positionTolerance});
    }
  }
  EXPECT_LT(worstHash, kHashTolerance);
  EXPECT_LE(worstPositionExcess, 0.0f);
  EXPECT_GT(live, 100);
  EXPECT_GT(gated, 100);
  EXPECT_GT(culled, 1000);
  EXPECT_LT(undecided, (live + gated) / 5);
}

INSTANTIATE_TEST_SUITE_P(Smoke, SmokeTableCaseTest, ::testing::ValuesIn(kTableCases),
                         [](const ::testing::TestParamInfo<TableCase>& param) {
                           return std::string(param.param.name);
                         });

// Some cells hash to exactly 0; even they must not emit at Amount 0.
TEST_F(SmokeTableTest, AmountZeroLeavesTheTableEmpty) {
  SmokeUniforms u;
  u.time = 7.3f;
  u.amount = 0.0f;
  const std::vector<float> table = DrawTable(u);
  for (size_t i = 0; i < table.size(); i += 4) {
    ASSERT_TRUE(IsNoPuff(&table[i])) << "texel " << (i / 4) % kTableW << ", " << (i / 4) / kTableW;
  }
}

TEST_F(SmokeTableTest, TilesThreeToFiveAreEmpty) {
  SmokeUniforms u;
  u.time = 42.0f;
  const std::vector<float> table = DrawTable(u);
  for (int y = kTableH / 2; y < kTableH; ++y) {
    for (int x = 0; x < kTableW; ++x) {
      ASSERT_TRUE(IsNoPuff(&table[(static_cast<size_t>(y) * kTableW + x) * 4]))
          << "texel " << x << ", " << y;
    }
  }
}

}  // namespace
