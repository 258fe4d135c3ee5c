// The text the smoke effect hands to the framework's build step: what the
// build step and the GLSL compilers rely on in it.
#include <gtest/gtest.h>

#include <string>

#include "effects/ruzudazerevo/smoke_code.h"

namespace {

// Reads the smoke effect's source as plain text and checks its layout without compiling it. The
// two marker lines bound the helper block, and positions relative to the closing one tell helpers
// from smoke code. The markers are matched to the last character, so a change to either line in
// the effect needs the same change here.
const std::string kHelpersOpen =
    "// ---------------------------------------------------------------- DODE helpers\n";
const std::string kHelpersClose =
    "// ---------------------------------------------------------------- end DODE helpers\n";

TEST(SmokeCodeTest, OpensWithTheHelperBlockAndThenTheSmoke) {
  const std::string code = ruzudazerevo::SmokeEffectCode();
  // Searching backwards from position 0 can match only at the very start.
  ASSERT_EQ(code.rfind(kHelpersOpen, 0), 0u);
  const size_t close = code.find(kHelpersClose);
  ASSERT_NE(close, std::string::npos);
  for (const char* smokeName : {"vec3 plumaSm(", "vec4 emitCell(", "vec4 fxPre(", "void main()"}) {
    EXPECT_GT(code.find(smokeName), close) << smokeName;
  }
  for (const char* helperName : {"#define SETUP", "vec4 finish(", "vec2 vor(", "vec3 blurR("}) {
    EXPECT_LT(code.find(helperName), close) << helperName;
  }
}

TEST(SmokeCodeTest, HasExactlyOneMainForTheBuildStepToRename) {
  const std::string code = ruzudazerevo::SmokeEffectCode();
  const size_t first = code.find("void main()");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(code.find("void main()", first + 1), std::string::npos);
}

TEST(SmokeCodeTest, IsPlainAscii) {
  for (const char c : ruzudazerevo::SmokeEffectCode()) {
    // Plain char may be signed; the cast gives bytes from 0x80 up their positive value for the
    // comparison and the message.
    const auto byte = static_cast<unsigned char>(c);
    ASSERT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7f)) << "byte " << int{byte};
  }
}

}  // namespace
