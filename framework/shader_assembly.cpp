#include "framework/shader_assembly.h"

#include <cctype>

#include "framework/sanitiser.h"
#include "framework_glsl.h"
#include "sdk_glsl.h"
#include "sdk/glsl_definitions.h"

namespace fx {
namespace {

constexpr std::string_view kEffectMain = "void main()";

// The library in the order GLSL needs: each function before its first use.
constexpr const std::string_view* kCommonLibraryPieces[] = {
    &fxglsl::common_01_fields_memory_glsl, &fxglsl::common_02_math_noise_glsl,
    &fxglsl::common_03_input_glsl,         &fxglsl::common_04_volume3d_glsl,
    &fxglsl::common_05_compositing_glsl,   &fxglsl::common_06_physics_glsl,
    &fxglsl::common_07_studio3d_glsl,      &fxglsl::common_08_brand_kit_glsl,
};

std::string ReplaceFirst(std::string_view text, std::string_view from, std::string_view to) {
  std::string result(text);
  size_t pos = result.find(from);
  if (pos != std::string::npos) result.replace(pos, from.size(), to);
  return result;
}

bool IsIdentifierCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Every occurrence of the identifier `from` as a whole identifier, left to
// right; names that merely contain it are left alone.
std::string ReplaceIdentifier(std::string text, std::string_view from, std::string_view to) {
  size_t pos = text.find(from);
  while (pos != std::string::npos) {
    const size_t end = pos + from.size();
    const bool whole = (pos == 0 || !IsIdentifierCharacter(text[pos - 1])) &&
                       (end == text.size() || !IsIdentifierCharacter(text[end]));
    if (whole) text.replace(pos, from.size(), to);
    pos = text.find(from, whole ? pos + to.size() : end);
  }
  return text;
}

// Common library, then the effect's code, then the program's entry, with every guarded
// built-in rewritten.
std::string SanitisedBody(std::string_view effectCopy, std::string_view entry) {
  std::string body = CommonLibraryText();
  body += effectCopy;
  body += entry;
  SanitiseCalls(body);
  return body;
}

// A program stage besides the main program: the uniforms the library does not declare, the
// safe-math block, the sanitised library, the code and its entry.
std::string StageCode(std::string_view code, std::string_view entry) {
  std::string source =
      "vec2 fxUV;\n"
      "vec2 fxUV0;\n"
      "uniform sampler2D revealField;\n";
  source += fxglsl::safe_math_glsl;
  // The entries store what the effect returns finite: the state pair is the effect's memory.
  source += sdkglsl::finite_glsl;
  source += SanitisedBody(code, entry);
  return source;
}

// The pre and state programs: only their own define and an entry writing fxPre or fxState.
std::string BuildMemorySource(std::string_view effectCode, std::string_view defineLine,
                              std::string_view entry) {
  return std::string(defineLine) +
         StageCode(ReplaceFirst(effectCode, kEffectMain, "void fxUnusedMainDor()"), entry);
}

}  // namespace

const std::string& MainWrapperText() {
  static const std::string text =
      std::string(fxglsl::golden_disc_glsl) + std::string(fxglsl::main_wrapper_glsl);
  return text;
}

const std::string& InertiaLowpassText() {
  static const std::string text = "#version 410 core\n" + std::string(fxglsl::golden_disc_glsl) +
                                  std::string(fxglsl::analysis_inertia_lowpass_frag_glsl);
  return text;
}

std::string_view FamilyHelpersText() { return fxglsl::family_dode_helpers_glsl; }

const std::string& CommonLibraryText() {
  static const std::string text = [] {
    std::string joined;
    for (const std::string_view* piece : kCommonLibraryPieces) joined += *piece;
    return joined;
  }();
  return text;
}

std::string BuildMainFragmentCode(std::string_view effectCode, const ShaderSwitches& switches) {
  std::string code = sdk::GlslDefinitions()
                         .Define("FX_GENERIC_INERTIA", switches.genericInertia)
                         .Define("FX_MAKE_3D", switches.make3D)
                         .Define("FX_MOTION_REVEAL", switches.motionReveal)
                         .Define("FX_BRAND", switches.brand)
                         .Text();
  code +=
      "vec2 fxUV;\n"
      "vec2 fxUV0;\n"
      "uniform sampler2D revealField;\n"
      "uniform sampler2D inertiaField;\n"
      "uniform float fxInertiaPre;\n";
  code += fxglsl::safe_math_glsl;
  std::string mainCopy =
      ReplaceIdentifier(ReplaceFirst(effectCode, kEffectMain, "void fxMainDor()"), "i_uv", "fxUV");
  code += SanitisedBody(mainCopy, MainWrapperText());
  return code;
}

std::string BuildPreSource(std::string_view effectCode) {
  return BuildMemorySource(effectCode, sdk::GlslDefinitions().Define("FX_PRE").Text(),
                           fxglsl::pre_entry_glsl);
}

std::string BuildEffectStageCode(std::string_view code) { return StageCode(code, {}); }

std::string BuildStateSource(std::string_view effectCode) {
  return BuildMemorySource(effectCode, sdk::GlslDefinitions().Define("FX_STATE").Text(),
                           fxglsl::state_entry_glsl);
}

}  // namespace fx
