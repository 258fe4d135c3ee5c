// The DODE helper block on the GPU: each helper evaluated over a table of
// inputs inside a real main program, compared with values worked out by hand
// or in C++.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "framework/shader_assembly.h"
#include "tests/gl/glsl_evaluator.h"
#include "tests/gl/ruzudazerevo_reference.h"

namespace {

using glsl_test::BindSampler;
using glsl_test::Call;
using glsl_test::Case;
using glsl_test::Vec4;

// Each value is the position of its expression in kFunctions and goes into Call as the function
// number, so the two lists must keep the same order; a helper inserted in one alone shifts every
// case behind it onto the wrong expression.
enum Function {
  kHueRGB,
  kRgb2Hsv,
  kHsvRoundTrip,
  kContrast,
  kTick,
  kGrain,
  kEdgeMag,
  kBlur,
  kVor,
  kFinish,
  kSetupColour,
  kSetupPlace,
};

// Everything is widened to vec4 because a case compares four channels. A helper returning one
// float is repeated in all four, so its expected value is written four times; shorter vectors are
// padded with zeros.
const std::vector<std::string> kFunctions = {
    "vec4(hueRGB(in0.x, in0.y), 0.0)",
    "vec4(rgb2hsv(in0.rgb), 0.0)",
    "vec4(hsv2rgb(rgb2hsv(in0.rgb)), 0.0)",
    "vec4(contrastF(in0.x, in0.y))",
    "vec4(tick(in0.x))",
    "vec4(grain(in0.x))",
    "vec4(edgeMag(in0.xy, in0.z))",
    "vec4(blurR(in0.xy, in0.z), 0.0)",
    "vec4(vor(in0.xy), 0.0, 0.0)",
    "finish(in0.rgb, in0.a, in1.xy)",
    "setupColour()",
    "setupPlace()",
};

// The helpers read Volume_3D and Mix, which the smoke declares as parameters.
std::string Declarations() {
  // The uniforms stand in front of the helper text because GLSL wants a name declared before its
  // use. SETUP leaves its results in local variables, so it is expanded inside a function that
  // returns them, and two functions are needed because one vec4 cannot hold them all: s and L fill
  // the first, P.x, a and tx the second.
  return "uniform float Volume_3D;\nuniform float Mix;\n" +
         std::string(fx::FamilyHelpersText()) +
         "vec4 setupColour() { SETUP; return vec4(s, L); }\n"
         "vec4 setupPlace() { SETUP; return vec4(P.x, a, tx); }\n";
}

// Only finish reads in1; the other expressions get by with in0, and unused inputs are zero.
Call Eval(Function f, Vec4 in0, Vec4 in1 = {}) { return {f, {in0, in1, {}, {}}}; }

class DodeHelpersTest : public glsl_test::GlslLibraryTest {
 protected:
  // The result can be null, so each test checks it with ASSERT_NE, which leaves the test before
  // the pointer is dereferenced; an EXPECT would carry on.
  glsl_test::LibraryProgram* Helpers() {
    return Program(kFunctions, {false, false, false, false}, Declarations());
  }
};

TEST_F(DodeHelpersTest, ColourHelpers) {
  glsl_test::LibraryProgram* program = Helpers();
  ASSERT_NE(program, nullptr);
  // Hues one whole turn apart must agree, also below zero. Black and grey have no chroma, so a
  // plain quotient for the hue would be 0/0; both must give hue 0. For (0.2, 0.4, 0.8) the chroma
  // is 0.6 and blue is the largest, so the hue is (4 + (0.2 - 0.4) / 0.6) / 6 = 11/18. The direct
  // rgb2hsv cases are needed beside the round trips, which cannot show errors that cancel out.
  // Contrast 1 maps 0.6 to 0.5 + 3 x 0.1 = 0.8.
  ExpectCases(
      *program,
      {
          // hue 0.25 at saturation 0.7: p = (1.5, 2.5, 0.5), clamp(p - 1) = (0.5, 1, 0).
          {"hueRGB 0.25", Eval(kHueRGB, {0.25f, 0.7f, 0, 0}), {0.65f, 1.0f, 0.3f, 0}},
          {"hueRGB wraps 1.25", Eval(kHueRGB, {1.25f, 0.7f, 0, 0}), {0.65f, 1.0f, 0.3f, 0}},
          {"hueRGB wraps -0.75", Eval(kHueRGB, {-0.75f, 0.7f, 0, 0}), {0.65f, 1.0f, 0.3f, 0}},
          {"rgb2hsv black", Eval(kRgb2Hsv, {0, 0, 0, 0}), {0, 0, 0, 0}},
          {"rgb2hsv red", Eval(kRgb2Hsv, {1, 0, 0, 0}), {0, 1, 1, 0}},
          {"rgb2hsv blue-ish",
           Eval(kRgb2Hsv, {0.2f, 0.4f, 0.8f, 0}),
           {11.0f / 18.0f, 0.75f, 0.8f, 0}},
          {"rgb2hsv grey", Eval(kRgb2Hsv, {0.5f, 0.5f, 0.5f, 0}), {0, 0, 0.5f, 0}},
          {"hsv round trip", Eval(kHsvRoundTrip, {0.9f, 0.3f, 0.6f, 0}), {0.9f, 0.3f, 0.6f, 0}},
          {"hsv round trip yellow",
           Eval(kHsvRoundTrip, {0.7f, 0.7f, 0.1f, 0}),
           {0.7f, 0.7f, 0.1f, 0}},
          {"contrast 0 keeps v", Eval(kContrast, {0.7f, 0, 0, 0}), {0.7f, 0.7f, 0.7f, 0.7f}},
          {"contrast 0 clamps high", Eval(kContrast, {1.4f, 0, 0, 0}), {1, 1, 1, 1}},
          {"contrast 0 clamps low", Eval(kContrast, {-0.2f, 0, 0, 0}), {0, 0, 0, 0}},
          {"contrast keeps 0.5", Eval(kContrast, {0.5f, 3.0f, 0, 0}), {0.5f, 0.5f, 0.5f, 0.5f}},
          {"contrast 1 triples the slope",
           Eval(kContrast, {0.6f, 1.0f, 0, 0}),
           {0.8f, 0.8f, 0.8f, 0.8f}},
      });
}

TEST_F(DodeHelpersTest, TickAndGrain) {
  glsl_test::LibraryProgram* program = Helpers();
  ASSERT_NE(program, nullptr);
  // Returns the uniform setter for one run; the time is captured by value, so the setter stays
  // valid after atTime returns.
  const auto atTime = [](float time) {
    return [time](sdk::ShaderProgram& p) { p.Set("time", time); };
  };
  // At 2.75 s, 4 ticks per second give floor(11.0) = 11, and half a tick per second gives
  // floor(1.375) = 1.
  ExpectCases(*program,
              {
                  {"tick 4 per second", Eval(kTick, {4.0f, 0, 0, 0}), {11, 11, 11, 11}},
                  {"tick every 2 s", Eval(kTick, {0.5f, 0, 0, 0}), {1, 1, 1, 1}},
                  {"no grain at 0", Eval(kGrain, {0.0f, 0, 0, 0}), {0, 0, 0, 0}},
              },
              atTime(2.75f));

  // Grain: in [-amt/2, amt/2), different from pixel to pixel and frame to frame.
  std::vector<Call> calls(64, Eval(kGrain, {0.5f, 0, 0, 0}));
  // All 64 calls carry the same input, so differences inside one run can come only from the pixel
  // a call is drawn at, and differences between the runs only from the time.
  const std::vector<Vec4> first = Run(*program, calls, atTime(1.0f));
  const std::vector<Vec4> second = Run(*program, calls, atTime(1.1f));
  int changedInTime = 0;
  int changedAcross = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    // An amount of 0.5 gives [-0.25, 0.25): the lower end may be reached, the upper one may not.
    EXPECT_GE(first[i][0], -0.25f);
    EXPECT_LT(first[i][0], 0.25f);
    if (first[i][0] != second[i][0]) ++changedInTime;
    if (i > 0 && first[i][0] != first[i - 1][0]) ++changedAcross;
  }
  // Two hashed values may coincide by chance, so a few equal pairs pass: up to 7 of the 64 in
  // time, and up to 6 of the 63 neighbouring pairs.
  EXPECT_GT(changedInTime, 56);
  EXPECT_GT(changedAcross, 56);
}

// Sampling helpers over a small input: left half black, right half white,
// both opaque; or one flat colour.
TEST_F(DodeHelpersTest, SamplingHelpers) {
  glsl_test::LibraryProgram* program = Helpers();
  ASSERT_NE(program, nullptr);
  const GLuint edge = Texture(2, 1, {0, 0, 0, 1, 1, 1, 1, 1});
  // Premultiplied: divided by its alpha of 0.5 the colour is (0.3, 0.6, 0.9), which is what blurR
  // is expected to return.
  const GLuint flat = FlatTexture(4, 4, {0.15f, 0.3f, 0.45f, 0.5f});
  const auto withInput = [](GLuint input) {
    return [input](sdk::ShaderProgram& p) {
      BindSampler(p, "inputTexture", 0, input);
      p.Set("resolution", 100.0f, 100.0f);
    };
  };
  // At a resolution of 100, 10 pixels are 0.1 in uv. Around x = 0.5 the taps fall at 0.4 in the
  // black texel and 0.6 in the white one; around 0.2 they fall at 0.1 and 0.3, both black.
  ExpectCases(*program,
              {
                  // Taps 10 pixels either side of the edge: gx = 1 + 2 + 1, gy = 0.
                  {"edgeMag across the edge", Eval(kEdgeMag, {0.5f, 0.5f, 10.0f, 0}), {4, 4, 4, 4}},
                  {"edgeMag away from it", Eval(kEdgeMag, {0.2f, 0.5f, 10.0f, 0}), {0, 0, 0, 0}},
              },
              withInput(edge));
  // On one flat colour the differences cancel and a weighted mean returns the colour itself, so
  // these cases hold without knowing the weights of the taps.
  ExpectCases(
      *program,
      {
          {"edgeMag of a flat picture", Eval(kEdgeMag, {0.5f, 0.5f, 3.0f, 0}), {0, 0, 0, 0}},
          {"blurR of a flat picture", Eval(kBlur, {0.4f, 0.6f, 7.0f, 0}), {0.3f, 0.6f, 0.9f, 0}},
      },
      withInput(flat));
}

// hash22 ends in fract() of a product near 2000, where one float ulp is 2.4e-4;
// the GPU's fused multiply-adds may round a few of those differently.
constexpr float kHashRounding = 2e-3f;

// The two nearest of the nine candidate points, worked out on the CPU with the
// same hash.
Vec4 VoronoiOnCpu(float qx, float qy) {
  // The start value lies above any real result: the hash is below 1 on both axes, so the point of
  // the query's own cell is less than 1.42 away. A 9 left over would mean that no candidate was
  // taken.
  float d1 = 9.0f, d2 = 9.0f;
  for (int oy = -1; oy <= 1; ++oy) {
    for (int ox = -1; ox <= 1; ++ox) {
      // floor, not truncation, so that negative coordinates find their own cell: -2.5 belongs to
      // cell -3, not -2.
      const ruzudazerevo_ref::V2 id{std::floor(qx) + static_cast<float>(ox),
                                    std::floor(qy) + static_cast<float>(oy)};
      const ruzudazerevo_ref::V2 point = id + ruzudazerevo_ref::Hash22(id);
      const float d = std::hypot(qx - point.x, qy - point.y);
      // A new nearest point pushes the old one down to second place. A point exactly as near as
      // the nearest fails the first comparison and lands in d2, so a tie gives two equal
      // distances.
      if (d < d1) {
        d2 = d1;
        d1 = d;
      } else if (d < d2) {
        d2 = d;
      }
    }
  }
  return {d1, d2, 0, 0};
}

TEST_F(DodeHelpersTest, VoronoiDistances) {
  glsl_test::LibraryProgram* program = Helpers();
  ASSERT_NE(program, nullptr);
  std::vector<Case> cases;
  // The first two queries sit at the same place within different cells, so they tell whether the
  // cell number enters the hash; the last two have a negative coordinate each.
  for (const auto& q : {std::pair{0.3f, 0.7f}, {3.3f, 7.7f}, {-2.5f, 1.25f}, {12.9f, -4.1f}}) {
    const Vec4 want = VoronoiOnCpu(q.first, q.second);
    ASSERT_LT(want[1], 9.0f);
    cases.push_back({"vor at " + std::to_string(q.first) + ", " + std::to_string(q.second),
                     Eval(kVor, {q.first, q.second, 0, 0}), want, kHashRounding});
  }
  ExpectCases(*program, cases);
}

TEST_F(DodeHelpersTest, FinishCrossFadesAndAlwaysGivesValidPremultipliedOutput) {
  glsl_test::LibraryProgram* program = Helpers();
  ASSERT_NE(program, nullptr);
  const GLuint input = FlatTexture(4, 4, {0.3f, 0.2f, 0.1f, 0.5f});
  const GLuint faint = FlatTexture(4, 4, {0.00005f, 0.00002f, 0.0f, 0.00005f});
  // Volume_3D is set on each run, so that Mix and the input are all that differ between the runs.
  const auto settings = [](GLuint in, float mix) {
    return [in, mix](sdk::ShaderProgram& p) {
      BindSampler(p, "inputTexture", 0, in);
      p.Set("Mix", mix);
      p.Set("Volume_3D", 0.0f);
    };
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Vec4 uv{0.5f, 0.5f, 0, 0};
  // The effect's colour and alpha are far out of range on purpose: at Mix 0 none of it may show.
  ExpectCases(*program,
              {
                  {"Mix 0 is the input",
                   Eval(kFinish, {5.0f, -1.0f, 0.5f, 3.0f}, uv),
                   {0.3f, 0.2f, 0.1f, 0.5f}},
              },
              settings(input, 0.0f));
  ExpectCases(*program,
              {
                  {"Mix 0 drops a faint input's colour",
                   Eval(kFinish, {1, 1, 1, 1}, uv),
                   {0, 0, 0, 0.00005f}},
              },
              settings(faint, 0.0f));
  // Colour is clamped before it is multiplied by alpha: 1.5 becomes 1 and then 1 x 0.8 = 0.8,
  // where the unclamped product would be 1.2 and exceed the alpha.
  ExpectCases(*program,
              {
                  {"Mix 1 premultiplies",
                   Eval(kFinish, {0.2f, 0.5f, 1.5f, 0.8f}, uv),
                   {0.16f, 0.4f, 0.8f, 0.8f}},
                  {"Mix 1 clamps alpha",
                   Eval(kFinish, {0.2f, 0.5f, 0.7f, 1.7f}, uv),
                   {0.2f, 0.5f, 0.7f, 1.0f}},
                  {"negative alpha is transparent",
                   Eval(kFinish, {0.2f, 0.5f, 0.7f, -1}, uv),
                   {0, 0, 0, 0}},
              },
              settings(input, 1.0f));

  // Whatever the effect hands over, the output is finite and premultiplied.
  const float inf = std::numeric_limits<float>::infinity();
  // Mix 0 belongs in this list because NaN times 0 is still NaN: a plain cross-fade would let a
  // broken effect colour through even where the effect has no weight.
  for (const float mix : {0.0f, 0.5f, 1.0f}) {
    const std::vector<Call> wild = {
        Eval(kFinish, {nan, 0.5f, 0.5f, 0.5f}, uv), Eval(kFinish, {0.5f, 0.5f, 0.5f, nan}, uv),
        Eval(kFinish, {inf, -inf, 2.0f, 0.5f}, uv), Eval(kFinish, {0.5f, 0.5f, 0.5f, inf}, uv),
        Eval(kFinish, {-3.0f, 9.0f, 0.5f, 0.3f}, uv)};
    for (const Vec4& out : Run(*program, wild, settings(input, mix))) {
      for (float channel : out) EXPECT_TRUE(std::isfinite(channel)) << "Mix " << mix;
      EXPECT_GE(out[3], 0.0f);
      EXPECT_LE(out[3], 1.0f);
      for (int c = 0; c < 3; ++c) {
        EXPECT_GE(out[c], 0.0f);
        // Premultiplied colour can never exceed its coverage, and this is held without any
        // tolerance.
        EXPECT_LE(out[c], out[3]) << "Mix " << mix;
      }
    }
  }
  // Half way: colour mix((0.6, 0.4, 0.2), (1, 0, 0.5), 0.5) = (0.8, 0.2, 0.35),
  // coverage mix(0.5, 0.9, 0.5) = 0.7. A quarter: (0.7, 0.3, 0.275) at 0.6.
  ExpectCases(
      *program,
      {
          {"Mix 0.5", Eval(kFinish, {1.0f, 0.0f, 0.5f, 0.9f}, uv), {0.56f, 0.14f, 0.245f, 0.7f}},
      },
      settings(input, 0.5f));
  // The output is mixed straight colour times mixed coverage, for red 0.7 x 0.6 = 0.42. Mixing
  // premultiplied values would give 0.75 x 0.3 + 0.25 x 0.9 = 0.45, so these numbers tell the two
  // orders apart.
  ExpectCases(
      *program,
      {
          {"Mix 0.25", Eval(kFinish, {1.0f, 0.0f, 0.5f, 0.9f}, uv), {0.42f, 0.18f, 0.165f, 0.6f}},
      },
      settings(input, 0.25f));

  // At Mix 1 the host picture drops out bit for bit, so the main program built for Mix 1 can
  // leave it unread.
  const GLuint other = FlatTexture(4, 4, {0.9f, 0.05f, 0.6f, 0.95f});
  const std::vector<Call> effect = {Eval(kFinish, {0.2f, 0.5f, 0.7f, 0.6f}, uv),
                                    Eval(kFinish, {0.9f, 0.1f, 0.3f, 0.05f}, uv)};
  // Compared for exact equality instead of through ExpectCases with expected values, since a trace
  // of the host picture small enough to pass as rounding would already break the claim. The two
  // inputs differ in all four channels.
  EXPECT_EQ(Run(*program, effect, settings(input, 1.0f)),
            Run(*program, effect, settings(other, 1.0f)));
}

TEST_F(DodeHelpersTest, SetupStartsThePixel) {
  glsl_test::LibraryProgram* program = Helpers();
  ASSERT_NE(program, nullptr);
  const auto withInput = [](GLuint input) {
    return [input](sdk::ShaderProgram& p) {
      BindSampler(p, "inputTexture", 0, input);
      p.Set("resolution", 4.0f, 2.0f);  // four calls, one row: aspect 2
    };
  };
  // Taken from the straight colour (0.2, 0.4, 0.6), which is the premultiplied input (0.1, 0.2,
  // 0.3) divided by its alpha of 0.5; the sum is 0.363.
  const float luma = 0.299f * 0.2f + 0.587f * 0.4f + 0.114f * 0.6f;
  // Four calls: the pixel of call c is at uv ((c + 0.5) / 4, 0.5).
  const std::vector<Case> colour(
      4, Case{"straight colour and luma", Eval(kSetupColour, {}), {0.2f, 0.4f, 0.6f, luma}});
  ExpectCases(*program, colour, withInput(FlatTexture(2, 2, {0.1f, 0.2f, 0.3f, 0.5f})));
  // With alpha 0 there is no straight colour to recover, and a bare division would be 0/0; black
  // is expected instead.
  const std::vector<Case> clear(
      4, Case{"transparent input is black", Eval(kSetupColour, {}), {0, 0, 0, 0}});
  ExpectCases(*program, clear, withInput(FlatTexture(2, 2, {0, 0, 0, 0})));
  std::vector<Case> place;
  for (int c = 0; c < 4; ++c) {
    // P.x is uv.x times the aspect of 2, so it runs from 0.125 x 2 = 0.25 for the first call to
    // 1.75 for the last. Then come the input's alpha and one pixel in uv, 1/4 by 1/2.
    place.push_back({"P, alpha and one pixel",
                     Eval(kSetupPlace, {}),
                     {(static_cast<float>(c) + 0.5f) / 4.0f * 2.0f, 0.5f, 0.25f, 0.5f}});
  }
  ExpectCases(*program, place, withInput(FlatTexture(2, 2, {0.1f, 0.2f, 0.3f, 0.5f})));
}

// A resolution of zero (a host that never announced a viewport) counts as
// one pixel: finite steps, finite taps.
TEST_F(DodeHelpersTest, ZeroResolutionCountsAsOnePixel) {
  glsl_test::LibraryProgram* program = Helpers();
  ASSERT_NE(program, nullptr);
  const GLuint flat = FlatTexture(4, 4, {0.15f, 0.3f, 0.45f, 0.5f});
  const auto zeroResolution = [flat](sdk::ShaderProgram& p) {
    BindSampler(p, "inputTexture", 0, flat);
    p.Set("resolution", 0.0f, 0.0f);
  };
  std::vector<Case> cases;
  // P.x is uv.x times an aspect of 0 / 1.
  for (int c = 0; c < 4; ++c) {
    // One pixel is 1/1 on both axes here; 1/0 would be infinite and spoil each coordinate computed
    // from it.
    cases.push_back({"SETUP's one pixel", Eval(kSetupPlace, {}), {0.0f, 0.5f, 1.0f, 1.0f}});
  }
  cases.push_back({"edgeMag", Eval(kEdgeMag, {0.5f, 0.5f, 3.0f, 0}), {0, 0, 0, 0}});
  cases.push_back({"blurR", Eval(kBlur, {0.4f, 0.6f, 7.0f, 0}), {0.3f, 0.6f, 0.9f, 0}});
  ExpectCases(*program, cases, zeroResolution);
}

}  // namespace
