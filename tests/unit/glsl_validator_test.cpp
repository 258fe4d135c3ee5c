// Every assembled program text also passes the Khronos reference compiler, which is stricter
// than some drivers about the language rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include "debris/debris_programs.h"
#include "effects/ruzudazerevo/smoke_code.h"
#include "framework/shader_assembly.h"
#include "sdk/fragment_program.h"

namespace {

namespace fs = std::filesystem;

// The framework's standard parameters that the library and the wrapper read.
const std::vector<std::string> kTestParameters = {
    "Studio_3D", "Inertia", "Scope", "Mask_Source", "Luma_Key", "Motion_Mode", "Motion"};

// Kept by hand: nothing here reads the names from the effect, so a parameter that the smoke code
// starts to use has to be added to this list as well.
const std::vector<std::string> kSmokeParameters = {
    "Amount", "Size",        "Rise",         "Spread",      "Outline",     "Life",
    "Keep",   "Motion_Sens", "Motion_Decay", "Volume_3D",   "Mix",         "Studio_3D",
    "Debris", "Collide",     "Ground",       "Material",    "Edge_Smooth", "Inertia",
    "Scope",  "Mask_Source", "Luma_Key",     "Render_Scale"};

// Calls every overload of the rewritten built-ins that the guarded maths provide, and uses
// the memory entries' functions.
constexpr const char* kTestEffect = R"glsl(
vec4 fxPre(vec2 uv) { return vec4(hash22(uv), vnoise(uv * 8.0), fbm3(vec3(uv, time))); }
vec4 fxState(vec2 uv) { return stateCell(uv) * exp(-stateDt) + preCell(uv); }
void main() {
  vec2 uv = i_uv / maxUV;
  float f = smoothstep(0.0, 1.0, uv.x) + sqrt(uv.y) + pow(uv.x, 2.0) + atan(uv.y, uv.x) +
            atan(uv.x) + log(uv.x + 1.0) + log2(uv.y + 1.0);
  vec2 v2 = normalize(uv) + sqrt(uv) + pow(uv, uv) + smoothstep(0.0, 1.0, uv) +
            smoothstep(vec2(0.0), vec2(1.0), uv);
  vec3 v3 = normalize(vec3(uv, 1.0)) + sqrt(vec3(uv, 1.0)) + pow(vec3(uv, 1.0), vec3(2.0)) +
            log(vec3(uv, 1.0)) + log2(vec3(uv, 1.0)) + smoothstep(0.0, 1.0, vec3(uv, 0.5)) +
            smoothstep(vec3(0.0), vec3(1.0), vec3(uv, 0.5));
  vec4 v4 = normalize(vec4(uv, 1.0, 1.0)) + sqrt(vec4(uv, 1.0, 1.0)) +
            pow(vec4(uv, 1.0, 1.0), vec4(2.0)) + smoothstep(0.0, 1.0, vec4(uv, uv)) +
            smoothstep(vec4(0.0), vec4(1.0), vec4(uv, uv));
  vec4 c = over(vol3DPM(srcPM(uv), uv, 0.5), vec4(grad4(f, v3, hex(0xFF8000), v3, v3), 1.0));
  c += vec4(v2, v4.xy) * maskAt(uv) + echoAt(1, uv) + motionAt(uv) + preAt(uv) + stateAt(uv);
  c.xy += bodyVelP(uv) + inertiaP(uv) + fieldGrad(uv, 2) + toUV(toP(uv)) * PX() + rot2(TAU) * uv;
  vec3 col = srcRGB(uv);
  float alpha = c.a;
  hudOver(col, alpha, rimTube3(uv, 0.5, col, col, vec3(1.0), 0.5, 0.5, 0.5));
  c += outPM(col, alpha) + vec4(hash11(f), hash21(uv), hash32(uv).x, snoise(vec3(uv, 1.0)));
  c.r += brandLB(0, toP(uv), vec2(0.1), 0.1, 0.5) + brandRB(1, toP(uv), vec2(0.1), 0.1, 0.5) +
         brandC(2, toP(uv), vec2(0.1), 0.1) + fbm2(uv) + beatClock + float(stateIter) +
         float(echoCount) + echoAge.x + preTexel.x + stateTexel.y;
  c += brandLogoBeside(toP(uv), vec2(0.2), 0.1) + brandLogoAfter(toP(uv), vec2(0.2), 0.1, 0.3) +
       brandLogoPM(uv) * brandLogoGap(0.1);
  fragColor = safePM(make3DPM(c, uv, 0.5, 0.5, 0.5) + vec4(fxUV0, 0.0, 0.0));
}
)glsl";

// Searches the directories in PATH order and returns the first regular file of that name, or an
// empty path if there is none. Whether the file may be executed is not checked.
fs::path FindOnPath(const std::string& program) {
  // getenv gives null when PATH is unset, and a string cannot be built from null; the empty text
  // makes the loop end at once.
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    const fs::path candidate = fs::path(dir) / program;
    std::error_code error;
    // The overload with an error code returns false for a directory that cannot be read, where the
    // other one would throw and end the search.
    if (fs::is_regular_file(candidate, error)) return candidate;
  }
  return {};
}

// An exitCode of -1 means that the validator gave no exit code of its own: it was not found or did
// not end normally. A test that expects 0 therefore fails without the tool instead of being
// skipped, and the log says why.
struct ValidatorResult {
  int exitCode = -1;
  std::string log;
};

// Writes a whole program stage to <name>.<stage> (the extension tells the validator the
// stage) and runs the validator on it.
ValidatorResult ValidateText(const std::string& name, const std::string& program,
                             const std::string& stage = "frag") {
  const fs::path validator = FindOnPath("glslangValidator");
  if (validator.empty()) return {-1, "glslangValidator is not on PATH (package glslang-tools)"};
  // The random suffix gives each call its own directory, so test processes running at the same
  // time do not overwrite each other's sources and logs.
  const fs::path dir =
      fs::temp_directory_path() / ("fx_glsl_validator_" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  const fs::path source = dir / (name + "." + stage);
  const fs::path log = dir / (name + ".log");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the validator opens it. Binary mode keeps the line ends as they are in the program
  // text.
  std::ofstream(source, std::ios::binary) << program;
  // The quotes keep paths with spaces whole. 2>&1 has to follow the redirection to the log, or
  // error output would go to the test's own output instead.
  const std::string command =
      "\"" + validator.string() + "\" \"" + source.string() + "\" > \"" + log.string() + "\" 2>&1";
  const int status = std::system(command.c_str());
  ValidatorResult result;
#ifdef _WIN32
  result.exitCode = status;
#else
  // On POSIX, system returns a wait status and not the exit code: an exit code of 2 typically
  // arrives as 512. The macros unpack it, and a validator ended by a signal becomes -1.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  std::stringstream text;
  // An empty log sets the fail bit on the text stream, but str() still returns the empty string.
  text << std::ifstream(log).rdbuf();
  result.log = text.str();
  // The log has to be read before this, as it lies in the same directory as the source.
  fs::remove_all(dir);
  return result;
}

// The program with its standard headers.
ValidatorResult Validate(const std::string& name, const std::string& fragmentCode,
                         const std::vector<std::string>& parameters) {
  // For code that still needs the standard headers and parameters in front; texts that are already
  // whole programs go straight to ValidateText.
  return ValidateText(name, sdk::BuildFragmentProgram(fragmentCode, parameters));
}

TEST(GlslValidatorTest, AssembledProgramsOfATestEffectPass) {
  struct Case {
    const char* name;
    std::string code;
  };
  // The test effect defines fxPre, fxState and main, so one text feeds all three builders. The
  // main program is built with all four switches on and with all off, so code that depends on a
  // single switch is compiled both ways.
  const Case cases[] = {
      {"main_all_switches", fx::BuildMainFragmentCode(kTestEffect, {true, true, true, true})},
      {"main_no_switches", fx::BuildMainFragmentCode(kTestEffect, {false, false, false, false})},
      {"pre", fx::BuildPreSource(kTestEffect)},
      {"state", fx::BuildStateSource(kTestEffect)},
  };
  for (const Case& c : cases) {
    const ValidatorResult result = Validate(c.name, c.code, kTestParameters);
    EXPECT_EQ(result.exitCode, 0) << c.name << "\n" << result.log;
  }
}

TEST(GlslValidatorTest, SmokeEffectProgramsPass) {
  const std::string smoke = ruzudazerevo::SmokeEffectCode();
  const ValidatorResult main = Validate(
      "smoke_main",
      fx::BuildMainFragmentCode(smoke, {false, true, false, false}),
      kSmokeParameters);
  EXPECT_EQ(main.exitCode, 0) << main.log;
  const ValidatorResult pre = Validate("smoke_pre", fx::BuildPreSource(smoke), kSmokeParameters);
  EXPECT_EQ(pre.exitCode, 0) << pre.log;
}

TEST(GlslValidatorTest, DebrisProgramsPass) {
  const debris::DebrisProgramTexts& texts = debris::StandardProgramTexts();
  // The pairs hold pointers, so the program texts are not copied into the list.
  for (const auto& [name, text] :
       {std::pair{"debris_simulation", &texts.simulation}, std::pair{"debris_atlas", &texts.atlas},
        std::pair{"debris_bin", &texts.bin}, std::pair{"debris_picture", &texts.picture},
        std::pair{"debris_composite", &texts.composite},
        std::pair{"debris_piece_shadows", &texts.shadowFragment}}) {
    const ValidatorResult result = ValidateText(name, *text);
    EXPECT_EQ(result.exitCode, 0) << name << "\n" << result.log;
  }
  // Each shape has its own pair of programs. Both stages can share a name because the extension
  // differs and each call writes to a fresh directory.
  for (size_t shape = 0; shape < texts.pieceFragment.size(); ++shape) {
    const std::string name = "debris_pieces_" + std::to_string(shape);
    const ValidatorResult fragment = ValidateText(name, texts.pieceFragment[shape]);
    EXPECT_EQ(fragment.exitCode, 0) << "shape " << shape << "\n" << fragment.log;
    // The stage has to be given here: with the default the file would end in .frag and the vertex
    // program would be checked as a fragment program.
    const ValidatorResult vertex = ValidateText(name, texts.pieceVertex[shape], "vert");
    EXPECT_EQ(vertex.exitCode, 0) << "shape " << shape << "\n" << vertex.log;
  }
  const ValidatorResult tiles = ValidateText("debris_tiles", texts.tilesVertex, "vert");
  EXPECT_EQ(tiles.exitCode, 0) << tiles.log;
}

// The comment takes the rename, so the program keeps two functions called main.
TEST(GlslValidatorTest, CommentBeforeMainFails) {
  // The first "void main()" in this text stands in the comment, ahead of the real function, so the
  // real one keeps its name and clashes with the main that the wrapper adds.
  const std::string effect =
      "// void main() is below\n"
      "void main() { fragColor = vec4(1.0); }\n";
  const ValidatorResult result =
      Validate("comment_before_main",
               fx::BuildMainFragmentCode(effect, {false, false, false, false}), kTestParameters);
  EXPECT_NE(result.exitCode, 0) << result.log;
  // A missing validator also gives a code other than 0, namely -1, but its message does not
  // contain "main", so this check keeps the test from passing without the tool.
  EXPECT_NE(result.log.find("main"), std::string::npos) << result.log;
}

}  // namespace
