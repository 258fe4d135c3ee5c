/*
 * Configure stores the text and switches, KeyFor packs a frame's parameter values into a bit mask,
 * and Variant looks that mask up, compiling VariantCode's text on a miss. Bit positions are
 * indices into switches_, so a key has meaning only for the list it was computed from.
 */
#include "framework/program_variants.h"

#include <cstdio>
#include <utility>

#include "sdk/fragment_program.h"

namespace fx {
namespace {

// A GLSL float literal that reads back as exactly this value.
std::string FloatLiteral(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  std::string literal(text);
  // A bare "0" would be an int in GLSL, so it becomes "0.0"; "1e+10" is already a float.
  if (literal.find_first_of(".e") == std::string::npos) literal += ".0";
  return literal;
}

}  // namespace

void ProgramVariants::Configure(std::string fragmentCode, std::vector<FeatureSwitch> switches) {
  fragmentCode_ = std::move(fragmentCode);
  // Key has 32 bits, and shifting by 32 or more would be undefined.
  if (switches.size() > kMaxSwitches) switches.resize(kMaxSwitches);
  switches_ = std::move(switches);
}

ProgramVariants::Key ProgramVariants::KeyFor(const float* values) const {
  Key key = 0;
  for (size_t i = 0; i < switches_.size(); ++i) {
    // With off values {0, 0}, values {0, 0.5} give key 1. NaN never matches.
    if (values[i] == switches_[i].offValue) key |= Key{1} << i;
  }
  return key;
}

std::string ProgramVariants::VariantCode(Key key) const {
  std::string code;
  for (size_t i = 0; i < switches_.size(); ++i) {
    if ((key & (Key{1} << i)) == 0) continue;
    // Placed after the parameter uniforms: the uniform stays declared and
    // every later read becomes the constant.
    code += "#define " + switches_[i].parameter + " " + FloatLiteral(switches_[i].offValue) + "\n";
  }
  return code + fragmentCode_;
}

sdk::ShaderProgram* ProgramVariants::Variant(Key key, const BuildProgramText& buildProgramText) {
  if (key == 0) return nullptr;
  for (Compiled& compiled : compiled_) {
    if (compiled.key == key) return compiled.failed ? nullptr : &compiled.program;
  }
  // Added before compiling, so a failure leaves an entry that the search above finds.
  Compiled& made = compiled_.emplace_back();
  made.key = key;
  made.failed = !made.program.Compile(sdk::kEffectVertexShader, buildProgramText(VariantCode(key)));
  return made.failed ? nullptr : &made.program;
}

void ProgramVariants::Release() {
  for (Compiled& compiled : compiled_) compiled.program.Release();
  compiled_.clear();
}

}  // namespace fx
