// Uniform locations come from a cache that tries the entry after the last one
// found first; whatever order names arrive in, each gets its own location.
#include "sdk/shader_program.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/gl/shared_gl_context.h"

namespace fxtest {
namespace {

constexpr char kVertex[] = "#version 410 core\nvoid main() { gl_Position = vec4(0.0); }\n";
// Each uniform feeds the output, since a linker may drop an unused one and its location would then
// be -1.
constexpr char kThreeUniforms[] =
    "#version 410 core\n"
    "uniform float alpha;\n"
    "uniform vec2 beta;\n"
    "uniform vec4 aNameLongerThanShortStrings;\n"
    "out vec4 c;\n"
    "void main() { c = vec4(alpha, beta, 0.0) + aNameLongerThanShortStrings; }\n";
// Keeps beta but drops alpha, so after a recompile one old location has to change and the other
// has to vanish.
constexpr char kOneUniform[] =
    "#version 410 core\n"
    "uniform vec4 beta;\n"
    "out vec4 c;\n"
    "void main() { c = beta; }\n";

TEST(ShaderProgram, LocationsMatchGLInEveryLookupOrder) {
  ASSERT_TRUE(UseSharedGLContext());
  sdk::ShaderProgram program;
  ASSERT_TRUE(program.Compile(kVertex, kThreeUniforms));
  // The repeated first order runs once on an empty cache and once on a filled one; the reversed
  // order defeats the guess that the next entry follows. The last mixes in a name the program
  // lacks, which must give -1 without upsetting its neighbours.
  const std::vector<std::vector<const char*>> orders = {
      {"alpha", "beta", "aNameLongerThanShortStrings"},
      {"alpha", "beta", "aNameLongerThanShortStrings"},
      {"aNameLongerThanShortStrings", "beta", "alpha"},
      {"beta", "missing", "beta", "alpha", "missing", "aNameLongerThanShortStrings"},
  };
  for (const auto& order : orders) {
    for (const char* name : order) {
      EXPECT_EQ(program.Location(name), glGetUniformLocation(program.GetGLID(), name)) << name;
    }
  }
  EXPECT_EQ(program.Location("missing"), -1);
  program.Release();
}

// With a single buffer the pointer is the same for each lookup, so a cache comparing addresses
// would answer beta with alpha's location.
TEST(ShaderProgram, NameTextNotItsAddressPicksTheLocation) {
  ASSERT_TRUE(UseSharedGLContext());
  sdk::ShaderProgram program;
  ASSERT_TRUE(program.Compile(kVertex, kThreeUniforms));
  char name[32];
  for (const char* text : {"alpha", "beta", "alpha", "aNameLongerThanShortStrings", "beta"}) {
    std::strcpy(name, text);  // one buffer, rewritten for each name
    EXPECT_EQ(program.Location(name), glGetUniformLocation(program.GetGLID(), text)) << text;
  }
  program.Release();
}

TEST(ShaderProgram, RecompiledProgramLooksItsLocationsUpAgain) {
  ASSERT_TRUE(UseSharedGLContext());
  sdk::ShaderProgram program;
  ASSERT_TRUE(program.Compile(kVertex, kThreeUniforms));
  ASSERT_GE(program.Location("alpha"), 0);
  // Looked up before the second Compile so that the cache holds an entry which is stale
  // afterwards.
  const GLint betaBefore = program.Location("beta");
  ASSERT_TRUE(program.Compile(kVertex, kOneUniform));
  const GLint betaNow = glGetUniformLocation(program.GetGLID(), "beta");
  ASSERT_NE(betaNow, betaBefore) << "the fixture needs beta to move";
  EXPECT_EQ(program.Location("alpha"), -1);
  EXPECT_EQ(program.Location("beta"), betaNow);

  // The move hands over the GL program, so only the new object is released at the end.
  sdk::ShaderProgram moved(std::move(program));
  EXPECT_EQ(moved.Location("beta"), glGetUniformLocation(moved.GetGLID(), "beta"));
  EXPECT_EQ(program.Location("beta"), -1) << "the moved-from object holds no program";
  moved.Release();
}

}  // namespace
}  // namespace fxtest
