// The main wrapper around an effect's own main: the inertial displacement of its coordinate,
// the Studio 3D conversion, the motion reveal and the brand logo, each behind its switch.
#include <cmath>

#include "tests/gl/glsl_evaluator.h"

namespace glsl_test {
namespace {

using MainWrapperTest = GlslLibraryTest;

constexpr int kProbes = 4;  // one texel each, across the middle row of the picture

// The effect's colour for every probe comes in as in0.
std::vector<Call> Probes(const Vec4& effectColour, const Vec4& in1 = {}) {
  return std::vector<Call>(kProbes, Call{0, {effectColour, in1, Vec4{}, Vec4{}}});
}

// The undisplaced input-texture coordinate of probe c: its texel centre times maxUV.
float ProbeU(int c, float maxU) { return (float(c) + 0.5f) / kProbes * maxU; }

// Follows GLSL's smoothstep so that expected values can be worked out on the CPU. a and b must
// differ, since their difference is the divisor.
float SmoothStep(float a, float b, float x) {
  const float t = std::fmin(std::fmax((x - a) / (b - a), 0.0f), 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// The program returns the displaced coordinate in xy and the undisplaced one in zw, so each case
// checks that fxUV moved by the right amount and that fxUV0 stayed put.
TEST_F(MainWrapperTest, InertiaDisplacesTheEffectCoordinate) {
  // The four flags switch on inertia, Studio 3D, reveal and logo, in that order; each test here
  // turns on its own one.
  LibraryProgram* program = Program({"vec4(fxUV, fxUV0)"}, {true, false, false, false});
  LibraryProgram* withoutSwitch = Program({"vec4(fxUV, fxUV0)"});
  ASSERT_NE(program, nullptr);
  ASSERT_NE(withoutSwitch, nullptr);
  // The two scales differ so that a swapped axis or a forgotten maxUV factor shows in the result.
  const float maxU = 0.5f;
  const float maxV = 0.75f;
  const GLuint still = FlatTexture(8, 8, {0, 0, 0, 0});

  struct Run {
    const char* what;
    float dx, dy, inertia;
    float expectedDx, expectedDy;  // the displacement in uv before the maxUV scaling
  };
  // The displacement fades in between lengths 0.0015 and 0.005. For 0.003, t is 0.0015 / 0.0035 =
  // 0.429 and the ease about 0.394, so the expected shift is about 0.00118.
  const float ease = SmoothStep(0.0015f, 0.005f, 0.003f);
  // The cap limits the vector's length before Inertia scales it: (0.03, 0.04) has length 0.05, is
  // cut to (0.012, 0.016) at length 0.02, and Inertia 2 makes it (0.024, 0.032). The length 0.001
  // at rest is below the ease's lower edge and gives no shift.
  const Run runs[] = {
      {"ordinary", 0.01f, -0.005f, 1.0f, 0.01f, -0.005f},
      {"scaled by Inertia", 0.01f, 0.0f, 1.5f, 0.015f, 0.0f},
      {"capped at 0.02", 0.03f, 0.04f, 2.0f, 0.024f, 0.032f},
      {"at rest", 0.001f, 0.0f, 1.0f, 0.0f, 0.0f},
      {"eased in", 0.003f, 0.0f, 1.0f, 0.003f * ease, 0.0f},
      {"Inertia 0", 0.01f, 0.01f, 0.0f, 0.0f, 0.0f},
  };
  for (const Run& run : runs) {
    for (const bool lowPassed : {false, true}) {
      SCOPED_TRACE(std::string(run.what) + (lowPassed ? ", low-passed field" : ", 9 taps"));
      // Only the path being tested sees the displacement.
      const GLuint displaced = FlatTexture(8, 8, {0, 0, run.dx, run.dy});
      // The vector sits in the last two channels of physField but in the first two of
      // inertiaField. Both textures are flat, so averaging taps changes nothing and one
      // expectation serves both paths.
      const GLuint lowPass = FlatTexture(8, 8, {run.dx, run.dy, 0, 1});
      std::vector<Case> cases;
      for (int c = 0; c < kProbes; ++c) {
        const float u = ProbeU(c, maxU);
        const float v = 0.5f * maxV;
        // The lookup moves against the displacement. In the ordinary run probe 0 has u = 0.0625
        // and reads at 0.0625 - 0.01 * 0.5 = 0.0575, while v goes from 0.375 to 0.37875.
        cases.push_back({"probe " + std::to_string(c),
                         Probes({})[c],
                         {u - run.expectedDx * maxU, v - run.expectedDy * maxV, u, v},
                         1e-5f});
      }
      ExpectCases(*program, cases, [&](sdk::ShaderProgram& p) {
        p.Set("maxUV", maxU, maxV);
        p.Set("resolution", 160.0f, 90.0f);
        p.Set("Inertia", run.inertia);
        p.Set("fxInertiaPre", lowPassed ? 1.0f : 0.0f);
        BindSampler(p, "physField", 5, lowPassed ? still : displaced);
        BindSampler(p, "inertiaField", 15, lowPassed ? lowPass : still);
      });
    }
  }

  // Without the switch the coordinate is never moved.
  const GLuint displaced = FlatTexture(8, 8, {0, 0, 0.01f, 0.01f});
  std::vector<Case> unmoved;
  for (int c = 0; c < kProbes; ++c) {
    const float u = ProbeU(c, 1.0f);
    unmoved.push_back({"unswitched probe " + std::to_string(c), Probes({})[c], {u, 0.5f, u, 0.5f}});
  }
  // Inertia and the field both ask for a shift here, so it is the unset flag that must keep the
  // coordinate still.
  ExpectCases(*withoutSwitch, unmoved, [&](sdk::ShaderProgram& p) {
    p.Set("Inertia", 1.0f);
    BindSampler(p, "physField", 5, displaced);
  });
}

TEST_F(MainWrapperTest, StudioConversionFollowsStudio3D) {
  // The wrapper's result against a direct call with the strengths it should use.
  LibraryProgram* wrapped = Program({"in0"}, {false, true, false, false});
  // Takes the Studio_3D value through in1.x and derives the three strengths from it. Dividing fxUV
  // by maxUV brings the coordinate back to 0..1.
  LibraryProgram* direct =
      Program({"safePM(make3DPM(in0, fxUV / maxUV, 0.9 * in1.x, 0.6 * in1.x, 0.7 * in1.x))"});
  ASSERT_NE(wrapped, nullptr);
  ASSERT_NE(direct, nullptr);
  // The first channel steps from 0 to 1 between columns 7 and 8 (7/15 = 0.467, 8/15 = 0.533) and
  // the next two rise steadily, so the field has both an edge and a slope along x.
  std::vector<float> ramp;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const float b = float(x) / 15.0f;
      ramp.insert(ramp.end(), {b > 0.5f ? 1.0f : 0.0f, b, b, 0.5f});
    }
  }
  const GLuint field = Texture(16, 16, ramp, GL_LINEAR);
  const GLuint still = FlatTexture(4, 4, {0, 0, 0, 0});
  const GLuint input = FlatTexture(4, 4, {0.1f, 0.5f, 0.2f, 1});
  const Vec4 effect = {0.3f, 0.2f, 0.1f, 0.6f};
  // 0.0009 lies just under the 0.001 threshold and must leave the colour untouched, as 0 does.
  for (const float studio : {0.0f, 0.0009f, 0.5f, 1.0f}) {
    SCOPED_TRACE("Studio_3D " + std::to_string(studio));
    const UniformSetter setUniforms = [&](sdk::ShaderProgram& p) {
      BindSampler(p, "inputTexture", 0, input);
      BindSampler(p, "maskField", 1, field);
      BindSampler(p, "physField", 5, still);
      p.Set("fieldTexel", 1.0f / 16.0f, 1.0f / 16.0f);
      p.Set("resolution", 160.0f, 90.0f);
      p.Set("Studio_3D", studio);
    };
    const std::vector<Vec4> expected =
        studio > 0.001f ? Run(*direct, Probes(effect, {studio, 0, 0, 0}), setUniforms)
                        : std::vector<Vec4>(kProbes, effect);
    std::vector<Case> cases;
    for (int c = 0; c < kProbes; ++c) {
      cases.push_back({"probe " + std::to_string(c), Probes(effect)[c], expected[c], 1e-5f});
    }
    ExpectCases(*wrapped, cases, setUniforms);
  }
}

TEST_F(MainWrapperTest, MotionRevealShowsTheInputWhereNothingMoves) {
  LibraryProgram* program = Program({"in0"}, {false, false, true, false});
  ASSERT_NE(program, nullptr);
  const Vec4 source = {0.1f, 0.5f, 0.2f, 1};
  const Vec4 effect = {0.3f, 0.2f, 0.1f, 0.6f};
  const GLuint input = FlatTexture(4, 4, source);
  struct Run {
    const char* what;
    float mode, motion, reveal;
  };
  const Run runs[] = {
      {"no motion mode", 0, 1, 0},          {"motion too weak", 1, 0.0009f, 0},
      {"still picture", 1, 1, 0},           {"moving picture", 1, 1, 1},
      {"half strength, still", 1, 0.5f, 0}, {"partly moving", 1, 1, 0.2f},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.what);
    const GLuint reveal = FlatTexture(4, 4, {run.reveal, 0, 0, 1});
    float weight = 1.0f;  // of the effect against the input
    if (run.mode > 0.5f && run.motion > 0.001f) {
      // Mixes 1 and the eased reveal by Motion. A still picture at half strength gives 0.5; the
      // partly moving one has t = 0.18 / 0.48 = 0.375 and a weight of about 0.316, so its red is
      // 0.1 + 0.2 * 0.316 = 0.163.
      weight = 1.0f + (SmoothStep(0.02f, 0.5f, run.reveal) - 1.0f) * run.motion;
    }
    Vec4 expected;
    for (int k = 0; k < 4; ++k) expected[k] = source[k] + (effect[k] - source[k]) * weight;
    std::vector<Case> cases;
    for (int c = 0; c < kProbes; ++c) {
      cases.push_back({"probe " + std::to_string(c), Probes(effect)[c], expected, 1e-5f});
    }
    ExpectCases(*program, cases, [&](sdk::ShaderProgram& p) {
      BindSampler(p, "inputTexture", 0, input);
      BindSampler(p, "revealField", 6, reveal);
      p.Set("Motion_Mode", run.mode);
      p.Set("Motion", run.motion);
    });
  }
}

TEST_F(MainWrapperTest, BrandSwitchStampsTheScreenLogo) {
  LibraryProgram* program = Program({"in0"}, {false, false, false, true});
  ASSERT_NE(program, nullptr);
  const GLuint logo = FlatTexture(2, 2, {0.5f, 0, 0, 0.5f});
  const Vec4 effect = {0, 0.2f, 0.4f, 0.8f};
  // The texture is bound in both runs, so with loaded at 0 the first component of brandLogoInfo
  // must keep it off the picture.
  for (const float loaded : {0.0f, 1.0f}) {
    SCOPED_TRACE(loaded > 0.5f ? "logo loaded" : "no logo");
    // A centred logo of aspect 1, 0.96 high in a square output, covers every probe.
    Vec4 expected = effect;
    if (loaded > 0.5f) {
      // Premultiplied blending: the logo's colour is added as it is and the effect is scaled by 1
      // - 0.5. Red comes from the logo alone, and alpha is 0.5 + 0.4 = 0.9.
      expected = {0.5f, 0.2f * 0.5f, 0.4f * 0.5f, 0.5f + 0.8f * 0.5f};
    }
    std::vector<Case> cases;
    for (int c = 0; c < kProbes; ++c) {
      cases.push_back({"probe " + std::to_string(c), Probes(effect)[c], expected, 1e-5f});
    }
    ExpectCases(*program, cases, [&](sdk::ShaderProgram& p) {
      BindSampler(p, "brandLogo", 14, logo);
      // The logo spans 0.02 to 0.98 of the square, so the outer probes at 0.125 and 0.875 fall
      // inside it.
      p.Set("resolution", 100.0f, 100.0f);
      p.Set("brandLogoInfo", loaded, 1.0f, 6.0f, 1.0f);
      p.Set("brandLogoPos", 0.0f, 0.0f, 6.0f, 2.0f);
    });
  }
}

}  // namespace
}  // namespace glsl_test
