/*
 * Checks the GLSL that the framework puts together from an effect's text: one main fragment source
 * and two memory sources, pre and state. Effect code goes into the builders as a string, and the
 * result is compared either whole or by searching for fragments, so no shader is compiled and no
 * GL context is needed. Expected texts are built from the same library pieces the builders use,
 * which leaves the order, the renames and the sanitising as the things under test. The last tests
 * examine the shared library text itself: its banners, the order of its definitions and its
 * character set.
 */
#include "framework/shader_assembly.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "effects/ruzudazerevo/smoke_code.h"
#include "framework/sanitiser.h"
#include "framework_glsl.h"
#include "sdk_glsl.h"

namespace {

// Compared verbatim, line order and newlines included, so a declaration added to the main source
// has to be added here at the same place.
constexpr std::string_view kMainDeclarations =
    "vec2 fxUV;\n"
    "vec2 fxUV0;\n"
    "uniform sampler2D revealField;\n"
    "uniform sampler2D inertiaField;\n"
    "uniform float fxInertiaPre;\n";

// The pre and state sources declare neither inertiaField nor fxInertiaPre; apart from that the
// lines match the main set.
constexpr std::string_view kMemoryDeclarations =
    "vec2 fxUV;\n"
    "vec2 fxUV0;\n"
    "uniform sampler2D revealField;\n";

// The flags are filled by position: generic inertia, 3D, motion reveal, brand. Reordering the
// struct's fields would change the meaning of each braced list here without a compile error.
constexpr fx::ShaderSwitches kAllOff{false, false, false, false};

// substr stops at the end of the text, so a text shorter than the prefix compares unequal instead
// of throwing.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// SanitiseCalls edits its argument in place; taking the text by value lets callers pass a joined
// temporary and use the result inside an expression.
std::string Sanitised(std::string text) {
  fx::SanitiseCalls(text);
  return text;
}

TEST(ShaderAssemblyTest, SmokeEffectSwitchBlock) {
  const std::string smoke = ruzudazerevo::SmokeEffectCode();
  // As the effect declares itself: it handles inertia and has its own motion.
  const fx::ShaderSwitches switches{false, true, false, false};
  const std::string code = fx::BuildMainFragmentCode(smoke, switches);
  const std::string expectedFront = std::string(
                                        "#define FX_GENERIC_INERTIA 0\n"
                                        "#define FX_MAKE_3D 1\n"
                                        "#define FX_MOTION_REVEAL 0\n"
                                        "#define FX_BRAND 0\n") +
                                    std::string(kMainDeclarations);
  // Only the front is compared, because what follows depends on the smoke effect's own code; a
  // failure prints the first 300 characters instead of the whole shader.
  EXPECT_TRUE(StartsWith(code, expectedFront)) << code.substr(0, 300);
}

TEST(ShaderAssemblyTest, EachSwitchSetsItsOwnLine) {
  struct Case {
    fx::ShaderSwitches switches;
    const char* block;
  };
  // Each case turns on a single flag, so two switches wired to each other's line would fail. For
  // example, {false, true, false, false} must give FX_MAKE_3D 1 and leave the other three lines at
  // 0.
  const Case cases[] = {
      {{true, false, false, false},
       "#define FX_GENERIC_INERTIA 1\n#define FX_MAKE_3D 0\n"
       "#define FX_MOTION_REVEAL 0\n#define FX_BRAND 0\n"},
      {{false, true, false, false},
       "#define FX_GENERIC_INERTIA 0\n#define FX_MAKE_3D 1\n"
       "#define FX_MOTION_REVEAL 0\n#define FX_BRAND 0\n"},
      {{false, false, true, false},
       "#define FX_GENERIC_INERTIA 0\n#define FX_MAKE_3D 0\n"
       "#define FX_MOTION_REVEAL 1\n#define FX_BRAND 0\n"},
      {{false, false, false, true},
       "#define FX_GENERIC_INERTIA 0\n#define FX_MAKE_3D 0\n"
       "#define FX_MOTION_REVEAL 0\n#define FX_BRAND 1\n"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(StartsWith(fx::BuildMainFragmentCode("void main() {}", c.switches), c.block))
        << c.block;
  }
}

// Switches and declarations, the guarded maths untouched, then the common library, the
// effect's copy and the wrapper, sanitised together.
TEST(ShaderAssemblyTest, MainFragmentCodeIsAssembledInOrder) {
  // One line exercises both changes made to the effect's copy: i_uv becomes fxUV, and the pow call
  // goes through the sanitiser.
  const std::string effect = "void main() { fragColor = vec4(pow(i_uv.x, 2.0)); }\n";
  const std::string expected =
      "#define FX_GENERIC_INERTIA 0\n#define FX_MAKE_3D 0\n"
      "#define FX_MOTION_REVEAL 0\n#define FX_BRAND 0\n" +
      std::string(kMainDeclarations) + std::string(fxglsl::safe_math_glsl) +
      Sanitised(fx::CommonLibraryText() +
                "void fxMainDor() { fragColor = vec4(pow(fxUV.x, 2.0)); }\n" +
                fx::MainWrapperText());
  EXPECT_EQ(fx::BuildMainFragmentCode(effect, kAllOff), expected);
}

TEST(ShaderAssemblyTest, MemorySourcesAreAssembledInOrder) {
  const std::string effect = "void main() { fragColor = vec4(sqrt(i_uv.x)); }\n";
  // The entry appended at the end defines main itself, so the effect's main has to give up that
  // name here too. Unlike in the main source, i_uv stays as written.
  const std::string copy = "void fxUnusedMainDor() { fragColor = vec4(sqrt(i_uv.x)); }\n";
  // finite_glsl belongs to the two memory sources and not to the main one; like the guarded maths,
  // it stays outside the sanitised part.
  const std::string front = std::string(kMemoryDeclarations) + std::string(fxglsl::safe_math_glsl) +
                            std::string(sdkglsl::finite_glsl);
  EXPECT_EQ(fx::BuildPreSource(effect),
            "#define FX_PRE 1\n" + front +
                Sanitised(fx::CommonLibraryText() + copy + std::string(fxglsl::pre_entry_glsl)));
  // Differs from the pre source only in the define on the first line and in the entry at the end.
  EXPECT_EQ(fx::BuildStateSource(effect),
            "#define FX_STATE 1\n" + front +
                Sanitised(fx::CommonLibraryText() + copy + std::string(fxglsl::state_entry_glsl)));
}

// The two ranges differ at the low end: a value of -3.0 passes through the pre entry unchanged but
// becomes 0.0 in the state entry. fxFinite is applied inside clamp, whose result GLSL leaves
// undefined for a NaN.
TEST(ShaderAssemblyTest, EntriesWriteTheClampedMemoryFunctions) {
  EXPECT_EQ(fxglsl::pre_entry_glsl,
            "\nvoid main() { fragColor = clamp(fxFinite(fxPre(i_uv / maxUV)), vec4(-65000.0), "
            "vec4(65000.0)); }\n");
  EXPECT_EQ(fxglsl::state_entry_glsl,
            "\nvoid main() { fragColor = clamp(fxFinite(fxState(i_uv / maxUV)), vec4(0.0), "
            "vec4(65000.0)); }\n");
}

TEST(ShaderAssemblyTest, GuardedMathsReachTheBuiltIns) {
  // The safe-math block is never sanitised, or its guards would call themselves.
  const std::string code = fx::BuildMainFragmentCode("void main() {}", kAllOff);
  // The guard must still call the built-in pow. With x = -2.0 the base becomes 1e-30, which avoids
  // the negative base for which GLSL leaves pow undefined.
  EXPECT_NE(code.find("float fxPow(float x, float y) { return pow(max(x, 1e-30), y); }"),
            std::string::npos);
  // This text would appear if the block had been sanitised: fxPow would then call itself, and GLSL
  // forbids recursion.
  EXPECT_EQ(code.find("fxPow(max(x"), std::string::npos);
}

// The i_uv replacement works on whole identifiers wherever they stand, comments included: "scales
// i_uv" turns into "scales fxUV", while my_i_uvScale keeps its name. The main rename stops after
// one match, so the second main stays.
TEST(ShaderAssemblyTest, MainCopyRenamesOnlyTheFirstMainAndTheIdentifierIuv) {
  const std::string effect =
      "float my_i_uvScale = 1.0; // scales i_uv\n"
      "void main() { fragColor = srcPM(i_uv * my_i_uvScale); }\n"
      "void main() {}\n";
  const std::string mainCode = fx::BuildMainFragmentCode(effect, kAllOff);
  EXPECT_NE(mainCode.find("float my_i_uvScale = 1.0; // scales fxUV\n"
                          "void fxMainDor() { fragColor = srcPM(fxUV * my_i_uvScale); }\n"
                          "void main() {}\n"),
            std::string::npos);
  // Names that begin or end with it are names of their own.
  const std::string edges =
      fx::BuildMainFragmentCode("vec2 i_uv2 = i_uv;vec2 xi_uv=i_uv.yx;", kAllOff);
  // A digit after the name (i_uv2) or a letter before it (xi_uv) makes it another identifier,
  // whereas '=', ';' and '.' end it, so i_uv.yx becomes fxUV.yx.
  EXPECT_NE(edges.find("vec2 i_uv2 = fxUV;vec2 xi_uv=fxUV.yx;"), std::string::npos);

  const std::string preCode = fx::BuildPreSource(effect);
  EXPECT_NE(preCode.find("float my_i_uvScale = 1.0; // scales i_uv\n"
                         "void fxUnusedMainDor() { fragColor = srcPM(i_uv * my_i_uvScale); }\n"
                         "void main() {}\n"),
            std::string::npos);
  // fxUnusedMainDor does not contain the text "fxMainDor", so this search finds only the name used
  // in the main source.
  EXPECT_EQ(preCode.find("fxMainDor"), std::string::npos);
}

// The rename takes the first "void main()" in the text without skipping comments. Here the comment
// uses it up, and the real main below keeps its name in both kinds of source.
TEST(ShaderAssemblyTest, CommentBeforeMainTakesTheRename) {
  const std::string effect =
      "// void main() comes below\n"
      "void main() { fragColor = vec4(1.0); }\n";
  EXPECT_NE(fx::BuildMainFragmentCode(effect, kAllOff)
                .find("// void fxMainDor() comes below\nvoid main() { fragColor = vec4(1.0); }"),
            std::string::npos);
  EXPECT_NE(fx::BuildPreSource(effect).find(
                "// void fxUnusedMainDor() comes below\nvoid main() { fragColor = vec4(1.0); }"),
            std::string::npos);
}

TEST(ShaderAssemblyTest, EffectWithoutMainIsCopiedUnchanged) {
  // Holds no maths call for the sanitiser to rewrite, so the whole line can be searched for
  // verbatim.
  const std::string effect = "vec4 fxPre(vec2 uv) { return vec4(uv, 0.0, 1.0); }\n";
  EXPECT_NE(fx::BuildPreSource(effect).find(effect), std::string::npos);
  const std::string mainCode = fx::BuildMainFragmentCode(effect, kAllOff);
  EXPECT_NE(mainCode.find(effect), std::string::npos);
  // The search includes "void", so it looks for a definition; a mere call of fxMainDor would not
  // match.
  EXPECT_EQ(mainCode.find("void fxMainDor()"), std::string::npos);
}

TEST(ShaderAssemblyTest, CommonLibraryBannersFrameTheSharedPart) {
  const std::string& common = fx::CommonLibraryText();
  const std::string dashes(64, '-');
  EXPECT_TRUE(StartsWith(common, "\n//" + dashes + " RidIV common\n"));
  // Searched for rather than expected at the end, because more library functions follow this
  // banner.
  EXPECT_NE(common.find("\n//" + dashes + " end common\n"), std::string::npos);
}

// GLSL needs every function defined before its first use; the library keeps this order.
TEST(ShaderAssemblyTest, CommonLibraryDefinesInOrder) {
  // A new library function belongs here at the place where it is defined. The " end common\n"
  // entry marks the boundary: entries above it must lie inside the banners, those below it after
  // them. Parameter lists are part of the text so that similar names stay apart, such as bodyVel
  // and bodyVelP or the two _m289 overloads.
  const char* const definitions[] = {
      "uniform vec2 maxUV;",
      "uniform sampler2D maskField;",
      "uniform vec2 fieldTexel;",
      "uniform float beatClock;",
      "uniform sampler2D motionField;",
      "vec4 motionAt(vec2 p)",
      "uniform sampler2D physField;",
      "vec2 bodyVel(vec2 p)",
      "vec2 inertiaD(vec2 p)",
      "uniform sampler2D stateTex;",
      "uniform vec2 stateTexel;",
      "uniform float stateDt;",
      "uniform int stateIter;",
      "uniform sampler2D echoTex0;",
      "uniform sampler2D echoTex3;",
      "uniform vec4 echoAge;",
      "uniform int echoCount;",
      "vec4 echoAt(int i, vec2 p)",
      "vec4 stateAt(vec2 p)",
      "vec4 stateCell(vec2 p)",
      "uniform sampler2D preTex;",
      "uniform vec2 preTexel;",
      "vec4 preAt(vec2 p)",
      "vec4 preCell(vec2 p)",
      "#define PI 3.14159265359",
      "#define TAU 6.28318530718",
      "float ASPECT()",
      "float PX()",
      "vec2 toP(vec2 uv)",
      "vec2 toUV(vec2 P)",
      "mat2 rot2(float a)",
      "float hash11(float p)",
      "float hash21(vec2 p)",
      "vec2 hash22(vec2 p)",
      "vec3 hash32(vec2 p)",
      "float vnoise(vec2 p)",
      "vec3 _m289(vec3 x)",
      "vec4 _m289(vec4 x)",
      "vec4 _perm(vec4 x)",
      "vec4 _tis(vec4 r)",
      "float snoise(vec3 v)",
      "float fbm2(vec2 p)",
      "float fbm3(vec3 p)",
      "float luma(vec3 c)",
      "vec4 srcPM(vec2 p)",
      "vec3 srcRGB(vec2 p)",
      "float maskAt(vec2 p)",
      "vec4 field(vec2 p)",
      "vec3 vol3D(vec3 col, vec2 uv, float amt)",
      "vec4 vol3DPM(vec4 pm, vec2 uv, float amt)",
      "vec2 fieldGrad(vec2 p, int ch)",
      "vec3 grad4(float t, vec3 a, vec3 b, vec3 c, vec3 d)",
      "vec3 hex(int h)",
      "vec4 outPM(vec3 c, float a)",
      "vec4 safePM(vec4 c)",
      "vec4 over(vec4 top, vec4 under)",
      " end common\n",
      "vec2 bodyVelP(vec2 p)",
      "vec2 inertiaP(vec2 p)",
      "vec4 rimTube3(vec2 uv, float width, vec3 c0, vec3 c1, vec3 hi, float gloss, float inset,",
      "vec4 make3DPM(vec4 fx, vec2 uv, float relief, float edge, float shadow)",
      "void hudOver(inout vec3 col, inout float alpha, vec4 hud)",
      "uniform sampler2D brandTex;",
      "uniform vec4 brandRow[16];",
      "uniform int brandLines;",
      "uniform sampler2D brandLogo;",
      "uniform vec4 brandLogoInfo;",
      "uniform vec4 brandLogoPos;",
      "float brandW(int k)",
      "float brandInk(int k, vec2 q)",
      "float brandText(int k, vec2 P, vec2 org, float h)",
      "float brandL(int k, vec2 P, vec2 org, float h)",
      "float brandR(int k, vec2 P, vec2 org, float h)",
      "float brandC(int k, vec2 P, vec2 org, float h)",
      "float brandLB(int k, vec2 P, vec2 org, float h, float b)",
      "float brandRB(int k, vec2 P, vec2 org, float h, float b)",
      "bool brandHasLogo()",
      "bool brandWithText()",
      "float brandLogoAsp()",
      "vec4 brandLogoPML(vec2 q, float lod)",
      "float brandLogoLod(float h)",
      "vec4 brandLogoPM(vec2 q)",
      "vec4 brandLogoAt(vec2 P, vec2 org, float h)",
      "float brandLogoGap(float h)",
      "vec4 brandLogoBeside(vec2 P, vec2 textOrg, float h)",
      "vec4 brandLogoAfter(vec2 P, vec2 textOrg, float h, float textW)",
      "vec4 brandScreen(vec4 c, vec2 uv)",
  };
  const std::string& common = fx::CommonLibraryText();
  // Zero works as the start although the comparison is strict, because the library opens with its
  // banner and no definition can stand at offset 0.
  size_t previous = 0;
  for (const char* definition : definitions) {
    // Searches from the beginning, not from the previous match, so a misplaced definition is
    // reported as out of order instead of missing.
    const size_t at = common.find(definition);
    // Has to stop the test: npos + 1 wraps to 0, and the checks below would work with a
    // meaningless position.
    ASSERT_NE(at, std::string::npos) << definition;
    EXPECT_EQ(common.find(definition, at + 1), std::string::npos) << "twice: " << definition;
    EXPECT_GT(at, previous) << definition;
    previous = at;
  }
}

TEST(ShaderAssemblyTest, LibraryTextsArePlainAscii) {
  const std::string_view texts[] = {fx::CommonLibraryText(), fxglsl::safe_math_glsl,
                                    fx::MainWrapperText(), fxglsl::pre_entry_glsl,
                                    fxglsl::state_entry_glsl};
  for (std::string_view text : texts) {
    for (char c : text) {
      // Plain char may be signed, which would make bytes from 0x80 up negative. As unsigned, 0xC3
      // is 195 and fails the first test. Tabs and carriage returns fail too, since newline is the
      // one control character below 0x20 let through.
      const auto byte = static_cast<unsigned char>(c);
      // int{byte} makes the message show a number; an unsigned char would be streamed as a
      // character.
      ASSERT_TRUE(byte < 0x80 && (byte >= 0x20 || c == '\n')) << "byte " << int{byte};
    }
  }
}

}  // namespace
