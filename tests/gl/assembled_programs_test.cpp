// The pre and state programs as assembled compile on llvmpipe and write their entry's clamped
// result; an effect whose comment holds "void main()" fails to compile with the fixed words.
#include <gtest/gtest.h>

#include "framework/shader_assembly.h"
#include "tests/gl/glsl_evaluator.h"

namespace glsl_test {
namespace {

using AssembledProgramsTest = GlslLibraryTest;

// Values beyond both clamps, the picture coordinate the entry passes in, the undisplaced i_uv,
// and which define the program sees.
constexpr const char* kMemoryEffect = R"glsl(
#if defined(FX_PRE)
const float kProgram = 1.0;
#elif defined(FX_STATE)
const float kProgram = 2.0;
#else
const float kProgram = 0.0;
#endif
vec4 fxPre(vec2 uv) { return vec4(1e6, -1e6, uv.x + 10.0 * kProgram, i_uv.y); }
vec4 fxState(vec2 uv) { return vec4(-1.0, 1e6, uv.y + 10.0 * kProgram, i_uv.x); }
void main() { fragColor = vec4(i_uv, 0.0, 1.0); }
)glsl";

TEST_F(AssembledProgramsTest, MemoryEntriesClampTheirFunctions) {
  sdk::ShaderProgram* pre = CompileEffectProgram(fx::BuildPreSource(kMemoryEffect));
  sdk::ShaderProgram* state = CompileEffectProgram(fx::BuildStateSource(kMemoryEffect));
  ASSERT_NE(pre, nullptr);
  ASSERT_NE(state, nullptr);
  constexpr int kWidth = 4;
  constexpr int kHeight = 2;
  const UniformSetter halfPicture = [](sdk::ShaderProgram& p) { p.Set("maxUV", 0.5f, 0.5f); };
  const std::vector<Vec4> preTexels = Draw(*pre, kWidth, kHeight, halfPicture);
  const std::vector<Vec4> stateTexels = Draw(*state, kWidth, kHeight, halfPicture);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      SCOPED_TRACE("texel " + std::to_string(x) + ", " + std::to_string(y));
      const float u = (float(x) + 0.5f) / kWidth;
      const float v = (float(y) + 0.5f) / kHeight;
      const Vec4& p = preTexels[static_cast<size_t>(y * kWidth + x)];
      EXPECT_EQ(p[0], 65000.0f);
      EXPECT_EQ(p[1], -65000.0f);
      EXPECT_NEAR(p[2], u + 10.0f, 1e-5f);
      EXPECT_NEAR(p[3], 0.5f * v, 1e-6f);
      const Vec4& s = stateTexels[static_cast<size_t>(y * kWidth + x)];
      EXPECT_EQ(s[0], 0.0f);
      EXPECT_EQ(s[1], 65000.0f);
      EXPECT_NEAR(s[2], v + 20.0f, 1e-5f);
      EXPECT_NEAR(s[3], 0.5f * u, 1e-6f);
    }
  }
}

TEST_F(AssembledProgramsTest, CommentBeforeMainFailsToCompile) {
  const std::string body = "void main() { fragColor = vec4(1.0); }\n";
  const fx::ShaderSwitches off{false, false, false, false};
  EXPECT_NE(CompileEffectProgram(fx::BuildMainFragmentCode(body, off)), nullptr);

  testing::internal::CaptureStdout();
  sdk::ShaderProgram* broken =
      CompileEffectProgram(fx::BuildMainFragmentCode("// void main() is below\n" + body, off));
  const std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(broken, nullptr);
  EXPECT_NE(output.find("Fragment Shader error: "), std::string::npos) << output;
}

}  // namespace
}  // namespace glsl_test
