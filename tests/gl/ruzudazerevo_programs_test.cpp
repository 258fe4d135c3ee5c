// The smoke effect's main, pre and puff programs, assembled exactly as at run
// time, compile with the reference GLSL compiler and on Mesa.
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

// Pairs each program's vertex and fragment text with a name, and runs two parameterised tests over
// every pair. One hands the stages to the validator as temporary files and needs no GL context;
// the other compiles and links the pair in the shared context.
struct ProgramCase {
  const char* name;
  // Pointers, so the text is built when a test asks for it, not during static initialisation.
  std::string (*vertexText)();
  std::string (*fragmentText)();
};

std::string EffectVertexText() { return std::string(sdk::kEffectVertexShader); }

const ProgramCase kPrograms[] = {
    {"main", EffectVertexText, ruzudazerevo_test::MainProgramText},
    {"pre", EffectVertexText, ruzudazerevo_test::PreProgramText},
    {"puffs", ruzudazerevo_test::PuffVertexText, ruzudazerevo_test::PuffFragmentText},
    {"puff_cells", EffectVertexText,
     [] { return ruzudazerevo_test::PuffCellsText(ruzudazerevo::PuffCells::kInPlace); }},
    {"puff_cells_from_table", EffectVertexText,
     [] { return ruzudazerevo_test::PuffCellsText(ruzudazerevo::PuffCells::kFromTable); }},
};

class SmokeProgramTest : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(SmokeProgramTest, PassesGlslangValidator) {
  ASSERT_EQ(std::system("command -v glslangValidator > /dev/null 2>&1"), 0)
      << "glslangValidator is not installed";
  struct Stage {
    const char* extension;
    std::string text;
  };
  for (const Stage& stage :
       {Stage{".vert", GetParam().vertexText()}, Stage{".frag", GetParam().fragmentText()}}) {
    // The validator picks the stage from the extension: "main" gives ruzudazerevo_main.vert, then
    // ruzudazerevo_main.frag.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("ruzudazerevo_" + std::string(GetParam().name) + stage.extension);
    {
      // The inner scope closes the stream, so the whole text is on disk before the validator opens
      // it.
      std::ofstream out(file, std::ios::binary);
      out << stage.text;
    }
    const std::string command = "glslangValidator \"" + file.string() + "\"";
    // EXPECT rather than ASSERT: after a failure the file is still removed and the other stage
    // still checked.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::filesystem::remove(file);
  }
}

TEST_P(SmokeProgramTest, CompilesAndLinksOnMesa) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  sdk::ShaderProgram program;
  EXPECT_TRUE(program.Compile(GetParam().vertexText(), GetParam().fragmentText()));
  // Released before the error check, so that errors from the release count too.
  program.Release();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Smoke, SmokeProgramTest, ::testing::ValuesIn(kPrograms),
                         [](const ::testing::TestParamInfo<ProgramCase>& param) {
                           // Becomes the test name's suffix, so it must be unique and hold only
                           // letters, digits and underscores.
                           return std::string(param.param.name);
                         });

}  // namespace
