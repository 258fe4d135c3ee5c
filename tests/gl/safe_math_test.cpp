// The guarded maths at the edges of the built-ins' domains, reached both directly and through
// the sanitiser's rewrite of the plain names.
#include <cmath>

#include "tests/gl/glsl_evaluator.h"

namespace glsl_test {
namespace {

using SafeMathTest = GlslLibraryTest;

constexpr float kPi = 3.14159265f;
// The results expected for zero and negative arguments, about -69.08 here and -99.66 for log2: the
// guarded functions take the logarithm of 1e-30 in their place, so the answer stays finite.
const float kLog1e30 = std::log(1e-30f);
const float kLog2Of1e30 = std::log2(1e-30f);

// The first argument is the position of an expression in the list given to Program, so inserting
// or reordering expressions there means renumbering the cases. Inputs a case leaves out are zero,
// and the fourth is zero in each call.
Call Args(int function, Vec4 in0, Vec4 in1 = {}, Vec4 in2 = {}) {
  return {function, {in0, in1, in2, Vec4{}}};
}

// One program holds all the expressions and each case picks one by index. Names with the fx prefix
// call the guarded functions directly, while the plain ones test that the rewrite reaches them for
// each argument shape, including float edges with a vector x.
TEST_F(SafeMathTest, GuardedFunctionsAtTheirEdges) {
  LibraryProgram* program = Program({
      "vec4(fxNormalize(in0.xyz), 0.0)",                    // 0
      "vec4(normalize(in0.xy), 0.0, 0.0)",                  // 1
      "normalize(in0)",                                     // 2
      "vec4(fxSmoothstep(in0.x, in0.y, in0.z))",            // 3
      "smoothstep(in0.x, in0.y, in1)",                      // 4
      "smoothstep(in0, in1, in2)",                          // 5
      "vec4(smoothstep(in0.xyz, in1.xyz, in2.xyz), 0.0)",   // 6
      "vec4(fxAtan(in0.x, in0.y), atan(in0.z), 0.0, 0.0)",  // 7
      "vec4(fxPow(in0.x, in0.y))",                          // 8
      "pow(in0, in1)",                                      // 9
      "sqrt(in0)",                                          // 10
      "vec4(log(in0.xyz), log(in0.w))",                     // 11
      "vec4(log2(in0.xyz), log2(in0.w))",                   // 12
      "vec4(sqrt(in0.x), sqrt(in0.yz), 0.0)",               // 13
  });
  ASSERT_NE(program, nullptr);
  // Reversed edges must still interpolate: from 1 to 0 at 0.25, t is 0.75 and 0.75 * 0.75 * (3 -
  // 1.5) gives 0.84375. Equal edges act as a step that is already 1 at the edge. Pow raises its
  // base to at least 1e-30, so the cube root of -8 is 1e-10, -1 squared underflows to 0 and 0 to
  // the 0 is 1. A length of 1e-21 counts as zero because its square, 1e-42, is below the normal
  // float range; only the vec3 form then falls back to (0, 0, 1).
  const std::vector<Case> cases = {
      {"normalize zero vec3", Args(0, {0, 0, 0, 0}), {0, 0, 1, 0}},
      {"normalize vec3", Args(0, {3, 0, 4, 0}), {0.6f, 0, 0.8f, 0}},
      {"normalize tiny vec3", Args(0, {1e-21f, 0, 0, 0}), {0, 0, 1, 0}},
      {"normalize zero vec2", Args(1, {0, 0, 0, 0}), {0, 0, 0, 0}},
      {"normalize vec2", Args(1, {0, -2, 0, 0}), {0, -1, 0, 0}},
      {"normalize zero vec4", Args(2, {0, 0, 0, 0}), {0, 0, 0, 0}},
      {"normalize vec4", Args(2, {1, 1, 1, 1}), {0.5f, 0.5f, 0.5f, 0.5f}},
      {"equal edges below", Args(3, {0.5f, 0.5f, 0.49f, 0}), {0, 0, 0, 0}},
      {"equal edges at the edge", Args(3, {0.5f, 0.5f, 0.5f, 0}), {1, 1, 1, 1}},
      {"equal edges above", Args(3, {0.5f, 0.5f, 0.7f, 0}), {1, 1, 1, 1}},
      {"ordinary smoothstep", Args(3, {0, 1, 0.5f, 0}), {0.5f, 0.5f, 0.5f, 0.5f}},
      {"reversed edges", Args(3, {1, 0, 0.25f, 0}), {0.84375f, 0.84375f, 0.84375f, 0.84375f}},
      {"float edges, vec4 x", Args(4, {0, 1, 0, 0}, {-1, 0.5f, 2, 0.25f}), {0, 0.5f, 1, 0.15625f}},
      {"vec4 edges",
       Args(5, {0, 0.5f, 1, 0}, {1, 0.5f, 0, 2}, {0.5f, 0.5f, 0.25f, 1}),
       {0.5f, 1, 0.84375f, 0.5f}},
      {"vec3 edges, equal below",
       Args(6, {0.2f, 0.2f, 0, 0}, {0.2f, 1, 1, 0}, {0.1f, 0.6f, 1, 0}),
       {0, 0.5f, 1, 0}},
      {"atan of (0, 0)", Args(7, {0, 0, 1, 0}), {0, kPi / 4, 0, 0}},
      {"atan of tiny values", Args(7, {1e-21f, -1e-21f, 0, 0}), {0, 0, 0, 0}},
      {"atan upwards", Args(7, {1, 0, 0, 0}), {kPi / 2, 0, 0, 0}},
      {"atan backwards", Args(7, {0, -1, 0, 0}), {kPi, 0, 0, 0}},
      {"pow of -1 squared", Args(8, {-1, 2, 0, 0}), {0, 0, 0, 0}},
      {"pow of 0 to the 0", Args(8, {0, 0, 0, 0}), {1, 1, 1, 1}},
      {"cube root of a negative",
       Args(8, {-8, 1.0f / 3.0f, 0, 0}),
       {1e-10f, 1e-10f, 1e-10f, 1e-10f}},
      {"ordinary pow", Args(8, {2, 3, 0, 0}), {8, 8, 8, 8}},
      {"pow vec4", Args(9, {-1, 2, 0, 3}, {2, 2, 0.5f, 0}), {0, 4, 1e-15f, 1}},
      {"sqrt vec4", Args(10, {-1, 4, 0, 9}), {0, 2, 0, 3}},
      {"log of non-positive",
       Args(11, {-1, 0, 1, std::exp(1.0f)}),
       {kLog1e30, kLog1e30, 0, 1},
       1e-4f},
      {"log2 of non-positive",
       Args(12, {-1, 0, 0.5f, 8}),
       {kLog2Of1e30, kLog2Of1e30, -1, 3},
       1e-4f},
      {"sqrt float and vec2", Args(13, {-4, -1e-6f, 16, 0}), {0, 0, 4, 0}},
  };
  ExpectCases(*program, cases);
}

}  // namespace
}  // namespace glsl_test
