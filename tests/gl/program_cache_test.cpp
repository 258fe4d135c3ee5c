// Identical programs are compiled once per GL context and shared by every
// instance in it; instances in other contexts compile their own.
#include "sdk/program_cache.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "effects/ruzudazerevo/dode_ruzudazerevo.h"
#include "sdk/shader_program.h"
#include "tests/gl/fields_test_support.h"
#include "tests/gl/shared_gl_context.h"
#include "tools/hostkit/headless_gl_context.h"

namespace fxtest {
namespace {

constexpr char kVertex[] = "#version 410 core\nvoid main() { gl_Position = vec4(0.0); }\n";
constexpr char kFragment[] = "#version 410 core\nout vec4 c;\nvoid main() { c = vec4(0.25); }\n";

std::unique_ptr<ProbeHost> SmokeHost() {
  return std::make_unique<ProbeHost>(std::make_unique<DODE_Ruzudazerevo>(), 96, 54);
}

TEST(ProgramCache, SecondInstanceInTheSameContextCompilesNothing) {
  ASSERT_TRUE(UseSharedGLContext());
  const hostkit::Image picture = UniformPicture(96, 54, {0.4f, 0.4f, 0.4f, 1.0f});
  auto first = SmokeHost();
  ASSERT_TRUE(first->Ready());
  // A frame, so the programs compiled on first use exist too.
  ASSERT_EQ(first->Frame(picture, 0.0), FF_SUCCESS);
  const size_t afterFirst = sdk::ProgramCompileCount();
  auto second = SmokeHost();
  ASSERT_TRUE(second->Ready());
  EXPECT_EQ(second->Frame(picture, 0.0), FF_SUCCESS);
  EXPECT_EQ(sdk::ProgramCompileCount(), afterFirst);

  first.reset();  // GL teardown of the first releases only its uses
  EXPECT_EQ(second->Frame(picture, 1.0 / 60), FF_SUCCESS);
  const hostkit::FloatImage image = second->Output().ReadFloat();
  EXPECT_GT(image.Pixel(48, 27)[3], 0.5f) << "the surviving instance still draws the input";
  EXPECT_EQ(sdk::ProgramCompileCount(), afterFirst);
}

TEST(ProgramCache, LastUserGoneMeansCompiledAnew) {
  ASSERT_TRUE(UseSharedGLContext());
  sdk::ShaderProgram a;
  sdk::ShaderProgram b;
  const size_t before = sdk::ProgramCompileCount();
  ASSERT_TRUE(a.Compile(kVertex, kFragment));
  ASSERT_TRUE(b.Compile(kVertex, kFragment));
  EXPECT_EQ(a.GetGLID(), b.GetGLID());
  EXPECT_EQ(sdk::ProgramCompileCount(), before + 1);
  const GLuint shared = a.GetGLID();
  a.Release();
  EXPECT_TRUE(glIsProgram(shared)) << "b still uses it";
  b.Release();
  EXPECT_FALSE(glIsProgram(shared));
  ASSERT_TRUE(a.Compile(kVertex, kFragment));
  EXPECT_EQ(sdk::ProgramCompileCount(), before + 2);
  a.Release();
}

// Values equal to those a uniform holds are not sent again, so what a
// shared program's uniforms hold must be known to all its users.
TEST(ProgramCache, UniformsSetThroughOneUserAreKnownToTheOthers) {
  ASSERT_TRUE(UseSharedGLContext());
  constexpr char kLevelFragment[] =
      "#version 410 core\nuniform float level;\nout vec4 c;\nvoid main() { c = vec4(level); }\n";
  sdk::ShaderProgram a;
  sdk::ShaderProgram b;
  ASSERT_TRUE(a.Compile(kVertex, kLevelFragment));
  ASSERT_TRUE(b.Compile(kVertex, kLevelFragment));
  ASSERT_EQ(a.GetGLID(), b.GetGLID());
  const auto held = [](const sdk::ShaderProgram& program) {
    GLfloat value = -1.0f;
    glGetUniformfv(program.GetGLID(), glGetUniformLocation(program.GetGLID(), "level"), &value);
    return value;
  };
  glUseProgram(a.GetGLID());
  a.Set("level", 0.25f);
  EXPECT_EQ(held(a), 0.25f);
  b.Set("level", 0.5f);
  EXPECT_EQ(held(a), 0.5f);
  a.Set("level", 0.25f);
  EXPECT_EQ(held(a), 0.25f) << "set again after the other user changed it";
  glUniform1f(b.Location("level"), 0.75f);
  a.Set("level", 0.25f);
  EXPECT_EQ(held(a), 0.25f) << "set again after a direct uniform call";

  // A program compiled anew holds its defaults, whatever the last one held.
  a.Release();
  b.Release();
  ASSERT_TRUE(a.Compile(kVertex, kLevelFragment));
  glUseProgram(a.GetGLID());
  a.Set("level", 0.25f);
  EXPECT_EQ(held(a), 0.25f);
  glUseProgram(0);
  a.Release();
}

TEST(ProgramCache, SeparateContextsNeverShare) {
  ASSERT_TRUE(UseSharedGLContext());
  sdk::ShaderProgram here;
  ASSERT_TRUE(here.Compile(kVertex, kFragment));
  const size_t before = sdk::ProgramCompileCount();
  {
    std::string error;
    auto other = hostkit::HeadlessGLContext::Create(&error);
    ASSERT_NE(other, nullptr) << error;
    sdk::ShaderProgram there;
    ASSERT_TRUE(there.Compile(kVertex, kFragment));
    EXPECT_EQ(sdk::ProgramCompileCount(), before + 1);
    there.Release();
  }
  ASSERT_TRUE(UseSharedGLContext());
  here.Release();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
}  // namespace fxtest
