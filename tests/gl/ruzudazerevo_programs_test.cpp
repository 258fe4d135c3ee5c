// The smoke effect's main and pre programs, assembled by the framework exactly
// as at run time, compile with the reference GLSL compiler and on Mesa.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "sdk/fragment_program.h"
#include "sdk/shader_program.h"
#include "tests/gl/ruzudazerevo_gl_support.h"
#include "tests/gl/shared_gl_context.h"

namespace {

struct ProgramCase {
  const char* name;
  std::string (*text)();
};

const ProgramCase kPrograms[] = {
    {"main", ruzudazerevo_test::MainProgramText},
    {"pre", ruzudazerevo_test::PreProgramText},
};

class SmokeProgramTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(SmokeProgramTest, PassesGlslangValidator) {
  ASSERT_EQ(std::system("command -v glslangValidator > /dev/null 2>&1"), 0)
      << "glslangValidator is not installed";
  const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("ruzudazerevo_" + std::string(GetParam().name) + ".frag");
  {
    std::ofstream out(file, std::ios::binary);
    out << GetParam().text();
  }
  const std::string command = "glslangValidator \"" + file.string() + "\"";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::filesystem::remove(file);
}

TEST_P(SmokeProgramTest, CompilesAndLinksOnMesa) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  sdk::ShaderProgram program;
  EXPECT_TRUE(program.Compile(sdk::kEffectVertexShader, GetParam().text()));
  program.Release();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Smoke, SmokeProgramTest, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<ProgramCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
