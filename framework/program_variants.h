// Variants of one program specialised on the features a frame leaves off. A
// feature is off while the parameter that gates it holds its off value
// exactly (Studio_3D at 0, Volume_3D at 0); a variant reads every such
// parameter as that constant, so the compiler drops the feature's code. A
// branch that no pixel takes is not free: GPUs that shade pixels in lanes
// (llvmpipe too) run it under a mask whenever its condition is only known at
// draw time. Reading the exact value keeps the picture: the variant computes
// what the full program computes with that uniform value.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/shader_program.h"

namespace fx {

struct FeatureSwitch {
  std::string parameter;  // the float uniform that gates the feature
  float offValue = 0.0f;  // the value at which the feature does nothing
};

class ProgramVariants {
 public:
  // Bit i set: switch i's parameter holds its off value this frame.
  using Key = uint32_t;
  static constexpr size_t kMaxSwitches = 32;
  // The complete fragment text for a fragment code (the SDK's headers and
  // parameter uniforms in front).
  using BuildProgramText = std::function<std::string(std::string_view fragmentCode)>;

  // Build step: the program's fragment code and its switches (at most
  // kMaxSwitches; more are ignored).
  void Configure(std::string fragmentCode, std::vector<FeatureSwitch> switches);
  const std::vector<FeatureSwitch>& Switches() const { return switches_; }

  // The key for this frame from the switches' parameter values, in switch order.
  Key KeyFor(const float* values) const;

  // The variant for a key other than 0, compiled through the program cache on
  // first use; null for key 0 (the full program) and for a variant that
  // failed to compile, which is not tried again until Release.
  sdk::ShaderProgram* Variant(Key key, const BuildProgramText& buildProgramText);

  // The fragment code of a key's variant: one "#define" per switch that is
  // off, then the program's fragment code.
  std::string VariantCode(Key key) const;

  // GL teardown: every variant released, failures forgotten.
  void Release();

 private:
  struct Compiled {
    Key key = 0;
    sdk::ShaderProgram program;
    bool failed = false;
  };

  std::string fragmentCode_;
  std::vector<FeatureSwitch> switches_;
  std::deque<Compiled> compiled_;  // a deque keeps handed-out programs in place
};

}  // namespace fx
