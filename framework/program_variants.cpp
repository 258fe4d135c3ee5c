/*
 * Builds and keeps specialised copies of one program, keyed by a bit mask of the switches that are
 * off. Each frame's values go through KeyFor, and Variant then finds the compiled copy or makes it
 * from VariantCode.
 */
#include "framework/program_variants.h"

#include <utility>

#include "sdk/fragment_program.h"
#include "sdk/glsl_definitions.h"

namespace fx {
void ProgramVariants::Configure(std::string fragmentCode, std::vector<FeatureSwitch> switches) {
  fragmentCode_ = std::move(fragmentCode);
  // A Key has 32 bits, so a later switch would have no bit to shift to.
  if (switches.size() > kMaxSwitches) switches.resize(kMaxSwitches);
  switches_ = std::move(switches);
}

// Needs one value per switch. With three off values of 0, the values 0, 0.5, 0 set bits 0 and 2,
// giving key 5.
ProgramVariants::Key ProgramVariants::KeyFor(const float* values) const {
  Key key = 0;
  for (size_t i = 0; i < switches_.size(); ++i) {
    if (values[i] == switches_[i].offValue) key |= Key{1} << i;
  }
  return key;
}

std::string ProgramVariants::VariantCode(Key key) const {
  sdk::GlslDefinitions definitions;
  for (size_t i = 0; i < switches_.size(); ++i) {
    if ((key & (Key{1} << i)) == 0) continue;
    // Placed after the parameter uniforms: the uniform stays declared and
    // every later read becomes the constant.
    definitions.DefineFloat(switches_[i].parameter, switches_[i].offValue);
  }
  return definitions.Text() + fragmentCode_;
}

sdk::ShaderProgram* ProgramVariants::Variant(Key key, const BuildProgramText& buildProgramText) {
  if (key == 0) return nullptr;
  for (Compiled& compiled : compiled_) {
    if (compiled.key == key) return compiled.failed ? nullptr : &compiled.program;
  }
  Compiled& made = compiled_.emplace_back();
  // The entry is stored even when compiling fails, so later frames find the failure instead of
  // compiling again.
  made.key = key;
  made.failed = !made.program.Compile(sdk::kEffectVertexShader, buildProgramText(VariantCode(key)));
  return made.failed ? nullptr : &made.program;
}

// Pointers from Variant end here; MainPass::Release goes back to the full program for that reason.
void ProgramVariants::Release() {
  for (Compiled& compiled : compiled_) compiled.program.Release();
  compiled_.clear();
}

}  // namespace fx
