// The definition block that carries C++ constants into GLSL: its text, and
// floats that read back as the value the C++ side holds.
#include "sdk/glsl_definitions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "debris/debris_constants.h"

namespace {

TEST(GlslDefinitions, WritesTypedConstantsInOrder) {
  sdk::GlslDefinitions definitions;
  definitions.Int("PIECES", 96).Int("OFFSET", -3).Float("CELL", 0.03).Float("WHOLE", 2.0);
  EXPECT_EQ(definitions.Text(),
            "const int PIECES = 96;\nconst int OFFSET = -3;\nconst float CELL = 0.03;\n"
            "const float WHOLE = 2.0;\n");
}

TEST(GlslDefinitions, AFloatReadsBackAsTheSameFloat) {
  for (const float value : {0.1f, 1.0f / 3.0f, 1.0e-7f, 123456.7f, -2.5e10f}) {
    sdk::GlslDefinitions definitions;
    definitions.Float("V", value);
    const std::string& text = definitions.Text();
    const std::string literal = text.substr(16, text.size() - 18);  // between "= " and ";\n"
    EXPECT_EQ(std::strtof(literal.c_str(), nullptr), value) << text;
    EXPECT_NE(literal.find_first_of(".e"), std::string::npos) << text;  // a float literal
  }
}

TEST(GlslDefinitions, DebrisProgramsSeeTheCppConstants) {
  const std::string& text = debris::DebrisDefinitions();
  for (const std::string line :
       {"const int DEBRIS_PIECES = 96;\n", "const int ATLAS_COLUMNS = 12;\n",
        "const int ATLAS_ROWS = 8;\n", "const int SHAPE_FRAGMENT = 0;\n",
        "const int SHAPE_CLOUD = 4;\n", "const int SHAPE_PIXEL = 8;\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  const std::string piece = debris::PieceDefinitions(debris::kShapeSpark);
  EXPECT_EQ(piece.substr(0, text.size()), text);
  EXPECT_EQ(piece.substr(text.size()), "const int SHAPE = 6;\n");
}

}  // namespace

// Switches and constants that stand in for uniforms are macros; a block goes
// after a complete text's #version line, or in front of code without one.
TEST(GlslDefinitions, MacrosAndWhereTheBlockGoes) {
  const sdk::GlslDefinitions block = sdk::GlslDefinitions()
                                         .Define("FX_PRE")
                                         .Define("FX_BRAND", 0)
                                         .DefineFloat("Mix", 1.0)
                                         .DefineFloat("Gain", 0.1f);
  EXPECT_EQ(block.Text(),
            "#define FX_PRE 1\n#define FX_BRAND 0\n#define Mix 1.0\n#define Gain 0.100000001\n");
  const sdk::GlslDefinitions quiet = sdk::GlslDefinitions().Define("QUIET");
  EXPECT_EQ(quiet.PlacedIn("#version 410 core\nvoid main() {}\n"),
            "#version 410 core\n#define QUIET 1\nvoid main() {}\n");
  EXPECT_EQ(quiet.PlacedIn("void main() {}\n"), "#define QUIET 1\nvoid main() {}\n");
}
