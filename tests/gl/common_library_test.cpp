// The common library's functions evaluated on the GPU over tables of inputs and compared with
// the same formulas in C++.
#include <cmath>
#include <limits>

#include "tests/gl/glsl_evaluator.h"

namespace glsl_test {
namespace {

using CommonLibraryTest = GlslLibraryTest;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kPi = 3.14159265f;

// Packs one evaluation. `function` is the index of a GLSL expression in the list given to
// `Program`, so reordering such a list means renumbering the calls. Inputs left out are zero
// vectors.
Call Args(int function, Vec4 in0, Vec4 in1 = {}, Vec4 in2 = {}, Vec4 in3 = {}) {
  return {function, {in0, in1, in2, in3}};
}

// ---- hashes: the same formulas in 32-bit floats, in the shader's order of operations.

float Fract(float v) { return v - std::floor(v); }

// The steps must stay in this order, since regrouping them changes the rounding that the last
// fract exposes. For p = 1: 0.1031, then 0.1031 * 33.4331 = 3.447, then 3.447 * 6.894 = 23.763,
// which gives about 0.763.
float Hash11(float p) {
  // Taking the floor keeps the result non-negative for negative input too: -0.3 * 0.1031 = -0.0309
  // becomes 0.9691.
  p = Fract(p * 0.1031f);
  p *= p + 33.33f;
  p *= p + p;
  return Fract(p);
}

struct Q3 {
  float x, y, z;
};

// Shared first half of the two-input hashes: takes fractions of the scaled coordinates, then adds
// one dot product to all three. The callers differ only in the scales, the swizzle and how they
// combine the result.
Q3 Scrambled(float px, float py, Q3 scale, bool swapXY) {
  // px feeds both x and z, so with equal scales these two channels are identical; unequal scales
  // separate them.
  Q3 q{Fract(px * scale.x), Fract(py * scale.y), Fract(px * scale.z)};
  // dot(q, q.yzx + 33.33), or dot(q, q.yxz + 33.33) for hash32
  const float d = swapXY ? q.x * (q.y + 33.33f) + q.y * (q.x + 33.33f) + q.z * (q.z + 33.33f)
                         : q.x * (q.y + 33.33f) + q.y * (q.z + 33.33f) + q.z * (q.x + 33.33f);
  return {q.x + d, q.y + d, q.z + d};
}

// Channels follow the order of function 0 in the hash test: hash11, hash21, then the two channels
// of hash22. hash21 uses one scale for every channel, hash22 three different ones, hence two
// scrambles.
Vec4 HashReference(float px, float py) {
  const Q3 a = Scrambled(px, py, {0.1031f, 0.1031f, 0.1031f}, false);
  const Q3 b = Scrambled(px, py, {0.1031f, 0.1030f, 0.0973f}, false);
  return {Hash11(px), Fract((a.x + a.y) * a.z), Fract((b.x + b.y) * b.z), Fract((b.x + b.z) * b.y)};
}

// The fourth channel only pads the result to a Vec4, as the shader expression does, and is not
// compared.
Vec4 Hash32Reference(float px, float py) {
  const Q3 q = Scrambled(px, py, {0.1031f, 0.1030f, 0.0973f}, true);
  return {Fract((q.x + q.y) * q.z), Fract((q.x + q.z) * q.y), Fract((q.y + q.z) * q.x), 0.0f};
}

// Distance on the unit circle: a value just below 1 and one just above 0 are neighbours.
float FractionalDistance(float a, float b) {
  // Expects both values in [0, 1]. For 0.998 and 0.003, d is 0.995 and the result 0.005; the
  // largest possible result is 0.5.
  const float d = std::fabs(a - b);
  return std::min(d, 1.0f - d);
}

TEST_F(CommonLibraryTest, HashesMatchTheirFormulas) {
  LibraryProgram* program =
      Program({"vec4(hash11(in0.x), hash21(in0.xy), hash22(in0.xy))", "vec4(hash32(in0.xy), 0.0)"});
  ASSERT_NE(program, nullptr);
  const float points[][2] = {{0.0f, 0.0f},    {0.5f, 0.25f},    {1.0f, 2.0f},    {13.25f, -7.5f},
                             {-4.5f, 3.75f},  {123.456f, 7.0f}, {1000.0f, 3.0f}, {0.001f, 0.9f},
                             {57.0f, 311.0f}, {-0.3f, -0.6f}};
  // Two calls are queued per point, one for each function, so the result of function f at point i
  // is found at 2 * i + f. Both loops must keep this interleaving.
  std::vector<Call> calls;
  for (const auto& p : points) {
    calls.push_back(Args(0, {p[0], p[1], 0, 0}));
    calls.push_back(Args(1, {p[0], p[1], 0, 0}));
  }
  const std::vector<Vec4> results = Run(*program, calls);
  for (size_t i = 0; i < std::size(points); ++i) {
    const float px = points[i][0];
    const float py = points[i][1];
    const Vec4 expected[2] = {HashReference(px, py), Hash32Reference(px, py)};
    for (int f = 0; f < 2; ++f) {
      const Vec4& got = results[2 * i + f];
      for (int k = 0; k < (f == 0 ? 4 : 3); ++k) {
        // The final fract keeps only the low bits of products in the thousands, so a last-bit
        // difference in an earlier step (llvmpipe may fuse a multiply and add that the C++
        // reference rounds twice) shows up as a few 1e-3; a wrong formula gives differences
        // spread over the whole of [0, 0.5].
        EXPECT_LT(FractionalDistance(got[k], expected[f][k]), 1e-2f)
            << "function " << f << " channel " << k << " at (" << px << ", " << py << ")";
        // The range needs its own check because the circular distance wraps: a result of exactly 1
        // against an expected 0 has distance 0 and would pass above.
        EXPECT_GE(got[k], 0.0f);
        EXPECT_LT(got[k], 1.0f);
      }
    }
  }
}

// hudOver hands its result back through its first two arguments, so a small GLSL wrapper turns it
// into an expression that returns a value. safePM, outPM and over are called directly.
TEST_F(CommonLibraryTest, Compositing) {
  LibraryProgram* program = Program(
      {"safePM(in0)", "outPM(in0.rgb, in1.x)", "over(in0, in1)", "hudResult(in0.rgb, in0.a, in1)"},
      {false, false, false, false},
      "vec4 hudResult(vec3 col, float alpha, vec4 hud) {\n"
      "  hudOver(col, alpha, hud);\n"
      "  return vec4(col, alpha);\n"
      "}\n");
  ASSERT_NE(program, nullptr);
  // One non-finite channel must blank the whole pixel, not just itself. In outPM the premultiplied
  // colour is held to the coverage: 2.0 * 0.5 = 1.0 becomes 0.5. For over with a half top, green
  // is 0 + 0.5 * (1 - 0.5) = 0.25. hudOver takes and returns straight colour but a premultiplied
  // hud, so a hud of 0.25 at alpha 0.5 on nothing comes back as 0.5.
  const std::vector<Case> cases = {
      {"safePM clamps colour to alpha",
       Args(0, {0.8f, 0.2f, 0.2f, 0.5f}),
       {0.5f, 0.2f, 0.2f, 0.5f}},
      {"safePM clamps to [0, 1]", Args(0, {1.5f, -0.2f, 0.3f, 2.0f}), {1, 0, 0.3f, 1}},
      {"safePM of no coverage", Args(0, {0.3f, 0.3f, 0.3f, 0.0f}), {0, 0, 0, 0}},
      {"safePM of NaN colour", Args(0, {kNaN, 0.2f, 0.2f, 0.5f}), {0, 0, 0, 0}},
      {"safePM of NaN alpha", Args(0, {0.1f, 0.2f, 0.2f, kNaN}), {0, 0, 0, 0}},
      {"safePM of infinite alpha", Args(0, {0.1f, 0.2f, 0.2f, kInf}), {0, 0, 0, 0}},
      {"safePM of negative infinity", Args(0, {0.1f, -kInf, 0.2f, 1.0f}), {0, 0, 0, 0}},
      {"outPM premultiplies",
       Args(1, {0.5f, 2.0f, -1.0f, 0}, {0.5f, 0, 0, 0}),
       {0.25f, 0.5f, 0, 0.5f}},
      {"outPM clamps coverage",
       Args(1, {0.5f, 0.25f, 1.0f, 0}, {1.5f, 0, 0, 0}),
       {0.5f, 0.25f, 1, 1}},
      {"outPM of negative coverage",
       Args(1, {0.5f, 0.25f, 1.0f, 0}, {-1.0f, 0, 0, 0}),
       {0, 0, 0, 0}},
      {"outPM of NaN colour", Args(1, {kNaN, 0.25f, 1.0f, 0}, {1.0f, 0, 0, 0}), {0, 0, 0, 0}},
      {"outPM of NaN coverage", Args(1, {0.5f, 0.25f, 1.0f, 0}, {kNaN, 0, 0, 0}), {0, 0, 0, 0}},
      {"over with an opaque top",
       Args(2, {0.2f, 0.3f, 0.4f, 1}, {0.9f, 0.9f, 0.9f, 0.9f}),
       {0.2f, 0.3f, 0.4f, 1}},
      {"over with a transparent top",
       Args(2, {0, 0, 0, 0}, {0.9f, 0.5f, 0.1f, 0.9f}),
       {0.9f, 0.5f, 0.1f, 0.9f}},
      {"over with a half top", Args(2, {0.25f, 0, 0, 0.5f}, {0, 0.5f, 0, 1}), {0.25f, 0.25f, 0, 1}},
      {"hudOver of a transparent hud",
       Args(3, {0.3f, 0.6f, 0.9f, 0.4f}, {0, 0, 0, 0}),
       {0.3f, 0.6f, 0.9f, 0.4f}},
      {"hudOver of an opaque hud",
       Args(3, {0.3f, 0.6f, 0.9f, 0.4f}, {0.1f, 0.2f, 0.3f, 1}),
       {0.1f, 0.2f, 0.3f, 1}},
      {"hudOver of a half hud on nothing",
       Args(3, {0.3f, 0.6f, 0.9f, 0}, {0.25f, 0, 0, 0.5f}),
       {0.5f, 0, 0, 0.5f}},
  };
  ExpectCases(*program, cases);
}

TEST_F(CommonLibraryTest, GradientMapAndHexColours) {
  LibraryProgram* program =
      Program({"vec4(grad4(in0.x, vec3(1.0, 0.0, 0.0), vec3(0.0, 1.0, 0.0), vec3(0.0, 0.0, 1.0), "
               "vec3(1.0)), 0.0)",
               "vec4(hex(int(in0.x)), 0.0)"});
  ASSERT_NE(program, nullptr);
  // The four grad4 colours sit at 0, 1/3, 2/3 and 1, and input outside is held to the ends. 1/6 is
  // halfway between the first two, hence half red and half green. Hex colours can travel as floats
  // because integers up to 0xFFFFFF fit a float exactly, so int() restores each bit.
  const std::vector<Case> cases = {
      {"grad4 below 0", Args(0, {-0.5f, 0, 0, 0}), {1, 0, 0, 0}},
      {"grad4 at 0", Args(0, {0.0f, 0, 0, 0}), {1, 0, 0, 0}},
      {"grad4 at 1/6", Args(0, {1.0f / 6.0f, 0, 0, 0}), {0.5f, 0.5f, 0, 0}},
      {"grad4 at 1/3", Args(0, {1.0f / 3.0f, 0, 0, 0}), {0, 1, 0, 0}},
      {"grad4 at 1/2", Args(0, {0.5f, 0, 0, 0}), {0, 0.5f, 0.5f, 0}},
      {"grad4 at 2/3", Args(0, {2.0f / 3.0f, 0, 0, 0}), {0, 0, 1, 0}},
      {"grad4 at 1", Args(0, {1.0f, 0, 0, 0}), {1, 1, 1, 0}},
      {"grad4 above 1", Args(0, {1.7f, 0, 0, 0}), {1, 1, 1, 0}},
      {"hex orange", Args(1, {float(0xFF8000), 0, 0, 0}), {1, 128.0f / 255.0f, 0, 0}},
      {"hex channels",
       Args(1, {float(0x123456), 0, 0, 0}),
       {0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 0}},
      {"hex white", Args(1, {float(0xFFFFFF), 0, 0, 0}), {1, 1, 1, 0}},
      {"hex black", Args(1, {0.0f, 0, 0, 0}), {0, 0, 0, 0}},
  };
  ExpectCases(*program, cases);
}

TEST_F(CommonLibraryTest, CoordinatesSurviveAZeroHeight) {
  LibraryProgram* program =
      Program({"vec4(ASPECT(), PX(), toP(in0.xy))", "vec4(toUV(in0.xy), rot2(in1.x) * in0.zw)"});
  ASSERT_NE(program, nullptr);
  // The size is a uniform, fixed for a whole batch, so the cases are grouped by the output size
  // they are evaluated under.
  struct Output {
    float width, height;
    std::vector<Case> cases;
  };
  // A height of 0 must act as 1, which makes the aspect 640 / 1 and toP scale x = 0.5 to 320
  // without dividing by zero. At 640 x 480, x = 0.75 becomes 0.75 * 4/3 = 1. toUV has to undo
  // both.
  const Output outputs[] = {
      {640,
       0,
       {{"zero height", Args(0, {0.5f, 0.25f, 0, 0}), {640, 1, 320, 0.25f}},
        {"zero height, back to uv", Args(1, {320, 0.25f, 0, 0}), {0.5f, 0.25f, 0, 0}}}},
      {640,
       480,
       {{"4:3", Args(0, {0.75f, 0.5f, 0, 0}), {4.0f / 3.0f, 1.0f / 480.0f, 1, 0.5f}},
        {"4:3, back to uv", Args(1, {1, 0.5f, 0, 0}), {0.75f, 0.5f, 0, 0}},
        {"a quarter turn counter-clockwise",
         Args(1, {0, 0, 1, 0}, {kPi / 2, 0, 0, 0}),
         {0, 0, 0, 1}},
        {"a half turn", Args(1, {0, 0, 0.5f, 0.25f}, {kPi, 0, 0, 0}), {0, 0, -0.5f, -0.25f}}}},
  };
  for (const Output& output : outputs) {
    SCOPED_TRACE(std::to_string(output.width) + " x " + std::to_string(output.height));
    ExpectCases(*program, output.cases,
                [&](sdk::ShaderProgram& p) { p.Set("resolution", output.width, output.height); });
  }
}

// Memory textures whose texels hold their own coordinates, so a read-back names the texel.
TEST_F(CommonLibraryTest, MemoryAndPastFrameLookups) {
  // Texels are appended row by row, x running fastest. The tag in blue tells the textures apart,
  // so a lookup in the wrong one fails even where the coordinates agree.
  auto coordinateTexture = [this](int width, int height, float tag) {
    std::vector<float> rgba;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) rgba.insert(rgba.end(), {float(x), float(y), tag, 1.0f});
    }
    return Texture(width, height, rgba);
  };
  // The two textures differ in width and height, so scaling a lookup by the size of the wrong one
  // picks another texel.
  const GLuint state = coordinateTexture(4, 3, 1.0f);
  const GLuint pre = coordinateTexture(5, 2, 2.0f);
  GLuint echoes[4];
  // Red holds the echo's index, so the colour read back names the texture that was chosen.
  for (int i = 0; i < 4; ++i) echoes[i] = FlatTexture(2, 2, {float(i), 0, 0, 1});

  LibraryProgram* program = Program(
      {"stateCell(in0.xy)", "preCell(in0.xy)", "echoAt(int(in0.z), in0.xy)", "stateAt(in0.xy)"});
  ASSERT_NE(program, nullptr);
  // A cell is the floor of position times size, held inside the texture. In the 4 x 3 state, (0.5,
  // 0.5) gives (2, 1.5), so texel (2, 1), while (1, 1) gives (4, 3) and is held to (3, 2). In the
  // 5 x 2 texture, 0.39 * 5 = 1.95 still belongs to column 1. Echo indices outside 0 to 3 both
  // lead to echo 3.
  const std::vector<Case> cases = {
      {"stateCell at (1, 1) is the last texel", Args(0, {1, 1, 0, 0}), {3, 2, 1, 1}},
      {"stateCell at (0, 0)", Args(0, {0, 0, 0, 0}), {0, 0, 1, 1}},
      {"stateCell in the middle", Args(0, {0.5f, 0.5f, 0, 0}), {2, 1, 1, 1}},
      {"stateCell outside the picture", Args(0, {-1, 2, 0, 0}), {0, 2, 1, 1}},
      {"preCell at (1, 1) is the last texel", Args(1, {1, 1, 0, 0}), {4, 1, 2, 1}},
      {"preCell just below a cell border", Args(1, {0.39f, 0.49f, 0, 0}), {1, 0, 2, 1}},
      {"echoAt 0", Args(2, {0.5f, 0.5f, 0, 0}), {0, 0, 0, 1}},
      {"echoAt 1", Args(2, {0.5f, 0.5f, 1, 0}), {1, 0, 0, 1}},
      {"echoAt 2", Args(2, {0.5f, 0.5f, 2, 0}), {2, 0, 0, 1}},
      {"echoAt 3", Args(2, {0.5f, 0.5f, 3, 0}), {3, 0, 0, 1}},
      {"echoAt -1 is the oldest", Args(2, {0.5f, 0.5f, -1, 0}), {3, 0, 0, 1}},
      {"echoAt 7 is the oldest", Args(2, {0.5f, 0.5f, 7, 0}), {3, 0, 0, 1}},
      {"stateAt beyond the corner", Args(3, {1.5f, -0.5f, 0, 0}), {3, 0, 1, 1}},
  };
  // Six textures are bound together, so each needs a unit of its own: 8, 4, and 9 to 12 for the
  // echoes.
  ExpectCases(*program, cases, [&](sdk::ShaderProgram& p) {
    BindSampler(p, "stateTex", 8, state);
    BindSampler(p, "preTex", 4, pre);
    for (int i = 0; i < 4; ++i) {
      BindSampler(p, ("echoTex" + std::to_string(i)).c_str(), 9 + i, echoes[i]);
    }
  });
}

// A 4 x 4 input texture of which the picture is the lower-left 2 x 2; the margin is red.
TEST_F(CommonLibraryTest, InputLookupsStayInsideThePicture) {
  std::vector<float> rgba;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      const bool picture = x < 2 && y < 2;
      // Green numbers the picture's texels 0, 0.25, 0.5 and 0.75, and red is 0 in all of them, so
      // any red in a result comes from the margin.
      const Vec4 texel = picture ? Vec4{0, 0.25f * float(x + 2 * y), 0.5f, 0.5f} : Vec4{1, 0, 0, 1};
      rgba.insert(rgba.end(), texel.begin(), texel.end());
    }
  }
  // Linear filtering is what makes the edges matter: a sample right on the picture's border would
  // blend in the red margin, so lookups must stop at the centre of the last texel.
  const GLuint input = Texture(4, 4, rgba, GL_LINEAR);
  LibraryProgram* program = Program({"srcPM(in0.xy)", "vec4(srcRGB(in0.xy), 0.0)"});
  ASSERT_NE(program, nullptr);
  // At (1, 0.25) x is held to the second column, and 0.25 of two rows is the centre of the lower
  // one, hence 0.25. The straight colour is divided by alpha and not clamped: 0.75 / 0.5 = 1.5.
  const std::vector<Case> cases = {
      {"top-right corner", Args(0, {1, 1, 0, 0}), {0, 0.75f, 0.5f, 0.5f}},
      {"far beyond the corner", Args(0, {3, 5, 0, 0}), {0, 0.75f, 0.5f, 0.5f}},
      {"right edge, lower row", Args(0, {1, 0.25f, 0, 0}), {0, 0.25f, 0.5f, 0.5f}},
      {"below the picture", Args(0, {0.25f, -2, 0, 0}), {0, 0, 0.5f, 0.5f}},
      {"straight colour", Args(1, {1, 1, 0, 0}), {0, 1.5f, 1, 0}},
  };
  ExpectCases(*program, cases, [&](sdk::ShaderProgram& p) {
    BindSampler(p, "inputTexture", 0, input);
    // The picture fills half of the texture on each axis, so position (1, 1) stands for texture
    // coordinate (0.5, 0.5).
    p.Set("maxUV", 0.5f, 0.5f);
  });
}

// Four pixels: opaque bright, opaque dark, half covered (straight luma 0.5), transparent.
TEST_F(CommonLibraryTest, PersonMaskModes) {
  const GLuint input = Texture(4, 1,
                               {0.8f, 0.8f, 0.8f, 1, 0.05f, 0.05f, 0.05f, 1,  //
                                0.25f, 0.25f, 0.25f, 0.5f, 0, 0, 0, 0});
  // The mask goes into red and the straight colour into the other three channels, so one call per
  // pixel checks both.
  LibraryProgram* program = Program({"vec4(maskAt(in0.xy), srcRGB(in0.xy))"});
  ASSERT_NE(program, nullptr);
  // One setting of the three mask uniforms with the mask expected for each pixel. Inside this test
  // the name hides the fixture's `Run` function.
  struct Run {
    const char* what;
    float scope, source, key;
    float mask[4];
  };
  const float dark = 1.0f;  // smoothstep(-0.04, 0.04, 0.05) with the key at 0
  // With the key at 0.12 the ramp spans 0.08 to 0.16, so luma 0.05 gives 0 and 0.5 gives 1; the
  // half-covered pixel is judged by its straight luma and gets the full 1. With the key at 0, the
  // transparent pixel's luma of 0 would land mid-ramp at 0.5, yet its mask must be 0.
  const Run runs[] = {
      {"full frame ignores the source", 0, 1, 0.12f, {1, 1, 1, 1}},
      {"alpha", 1, 0, 0.12f, {1, 1, 0.5f, 0}},
      {"luma key", 1, 1, 0.12f, {1, 0, 1, 0}},
      {"luma key at 0 never keys in transparency", 1, 1, 0, {1, dark, 1, 0}},
      {"source rounded to luma key", 1, 1.4f, 0.12f, {1, 0, 1, 0}},
      {"source 2", 1, 2, 0.12f, {1, 1, 1, 1}},
  };
  // The input colours divided by their alpha: 0.25 / 0.5 = 0.5 for the third. The transparent
  // pixel must come out as 0 rather than as the result of a division by zero.
  const Vec4 straight[4] = {{0.8f, 0.8f, 0.8f}, {0.05f, 0.05f, 0.05f}, {0.5f, 0.5f, 0.5f}, {}};
  for (const Run& run : runs) {
    SCOPED_TRACE(run.what);
    std::vector<Case> cases;
    for (int i = 0; i < 4; ++i) {
      const Vec4& c = straight[i];
      cases.push_back({"pixel " + std::to_string(i),
                       Args(0, {(float(i) + 0.5f) / 4, 0.5f, 0, 0}),
                       {run.mask[i], c[0], c[1], c[2]}});
    }
    ExpectCases(*program, cases, [&](sdk::ShaderProgram& p) {
      BindSampler(p, "inputTexture", 0, input);
      p.Set("Scope", run.scope);
      p.Set("Mask_Source", run.source);
      p.Set("Luma_Key", run.key);
    });
  }
}

// The field as a uniform, unkeyed picture gives it: mask and both blurs 1, luma constant.
TEST_F(CommonLibraryTest, VolumeShadingLeavesAFlatFieldUntouched) {
  const GLuint flatField = FlatTexture(16, 16, {1, 1, 1, 0.4f});
  LibraryProgram* program =
      Program({"vec4(vol3D(in0.rgb, in1.xy, in1.z), 0.0)", "vol3DPM(in0, in1.xy, in1.z)"});
  ASSERT_NE(program, nullptr);
  // A field without slopes gives the shading nothing to draw, so colour must return unchanged at
  // any of these strengths and positions. At strength 0.001 the tolerance is 0, which demands the
  // input bit for bit.
  const std::vector<Case> cases = {
      {"full strength", Args(0, {0.2f, 0.5f, 0.8f, 0}, {0.5f, 0.5f, 1, 0}), {0.2f, 0.5f, 0.8f, 0}},
      {"half strength near a corner",
       Args(0, {0.9f, 0.1f, 0.4f, 0}, {0.02f, 0.97f, 0.5f, 0}),
       {0.9f, 0.1f, 0.4f, 0}},
      {"at the threshold, exactly",
       Args(0, {0.3f, 0.6f, 0.9f, 0}, {0.5f, 0.5f, 0.001f, 0}),
       {0.3f, 0.6f, 0.9f, 0},
       0.0f},
      {"premultiplied",
       Args(1, {0.1f, 0.25f, 0.4f, 0.5f}, {0.5f, 0.5f, 1, 0}),
       {0.1f, 0.25f, 0.4f, 0.5f}},
  };
  ExpectCases(*program, cases, [&](sdk::ShaderProgram& p) {
    BindSampler(p, "maskField", 1, flatField);
    p.Set("fieldTexel", 1.0f / 16.0f, 1.0f / 16.0f);
  });
}

// A person whose wide blur ramps up from left to right, so relief, tube and shadow all have
// something to draw; with every strength at 0 none of them may show.
TEST_F(CommonLibraryTest, StudioConversionWithZeroStrengthsKeepsTheOutput) {
  std::vector<float> ramp;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const float b = float(x) / 15.0f;
      // The mask in red switches on at x = 8, where b = 8/15 = 0.533, while both blurs rise
      // steadily across the width. Luma in alpha varies by row, from 0.3 to 0.6.
      ramp.insert(ramp.end(), {b > 0.5f ? 1.0f : 0.0f, b, b, 0.3f + 0.02f * float(y)});
    }
  }
  const GLuint field = Texture(16, 16, ramp, GL_LINEAR);
  const GLuint still = FlatTexture(4, 4, {0, 0, 0, 0});
  const GLuint input = FlatTexture(4, 4, {0.2f, 0.3f, 0.4f, 1});
  LibraryProgram* program = Program({"make3DPM(in0, in1.xy, in2.x, in2.y, in2.z)"});
  ASSERT_NE(program, nullptr);
  const Vec4 off = {0, 0, 0, 0};
  // The nearly transparent case expects its colour dropped to 0 and its alpha kept. Its tolerance
  // has to lie well below 5e-5, or the undropped colour would pass as well.
  const std::vector<Case> cases = {
      {"opaque, on the outline",
       Args(0, {0.2f, 0.3f, 0.1f, 1}, {0.5f, 0.5f, 0, 0}, off),
       {0.2f, 0.3f, 0.1f, 1}},
      {"half covered, inside",
       Args(0, {0.2f, 0.3f, 0.1f, 0.5f}, {0.8f, 0.4f, 0, 0}, off),
       {0.2f, 0.3f, 0.1f, 0.5f}},
      {"transparent, outside", Args(0, {0, 0, 0, 0}, {0.1f, 0.5f, 0, 0}, off), {0, 0, 0, 0}},
      {"nearly transparent",
       Args(0, {5e-5f, 5e-5f, 0, 8e-5f}, {0.5f, 0.5f, 0, 0}, off),
       {0, 0, 0, 8e-5f},
       1e-7f},
  };
  // Kept as a named setter so that the zero-strength cases and the full-strength run below see the
  // same textures and sizes, and differ only in their inputs.
  const UniformSetter fields = [&](sdk::ShaderProgram& p) {
    BindSampler(p, "inputTexture", 0, input);
    BindSampler(p, "maskField", 1, field);
    BindSampler(p, "physField", 5, still);
    p.Set("fieldTexel", 1.0f / 16.0f, 1.0f / 16.0f);
    p.Set("resolution", 160.0f, 90.0f);
  };
  ExpectCases(*program, cases, fields);

  // The same field with full strengths does change the picture, so the cases above are not
  // passing for want of anything to draw.
  const std::vector<Vec4> lit =
      Run(*program,
          {Args(0, {0.2f, 0.3f, 0.1f, 1}, {0.5f, 0.5f, 0, 0}, {1, 1, 1, 0}),
           Args(0, {0, 0, 0, 0}, {0.5f, 0.5f, 0, 0}, {1, 1, 1, 0})},
          fields);
  // Sums the change over the three colour channels, so it holds whichever of them the shading
  // moves and in whichever direction.
  EXPECT_GT(std::fabs(lit[0][0] - 0.2f) + std::fabs(lit[0][1] - 0.3f) + std::fabs(lit[0][2] - 0.1f),
            0.01f);
  // This pixel goes in with alpha 0, so coverage here can only have been added by the effects
  // themselves.
  EXPECT_GT(lit[1][3], 0.05f) << "tube or shadow over a transparent output";
}

}  // namespace
}  // namespace glsl_test
