// The build step: the standard parameter block after the effect's own
// parameters, display names for all, then the assembled shader texts.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/fx_base.h"
#include "framework/shader_assembly.h"
#include "framework/standard_parameters.h"

namespace {

constexpr int kMaskKindLumaKey = 1;
constexpr int kMaskKindWholeFrame = 2;
constexpr int kMaxDebrisMaterial = 9;

// Scope and Mask_Source start on the mask kind the effect asked for.
float DefaultFor(const fx::StandardParameter& parameter, int maskKind) {
  // A view makes the comparisons below go by characters, not by pointer.
  const std::string_view name = parameter.name;
  // ReadFrameParams takes a Scope of 0.5 or more as person scope, so 0 starts the effect on the
  // whole frame.
  if (name == fx::standard::kScope.name && maskKind == kMaskKindWholeFrame) return 0.0f;
  if (name == fx::standard::kMaskSource.name && maskKind == kMaskKindLumaKey) return 1.0f;
  return parameter.defaultValue;
}

std::shared_ptr<ffglqs::Param> MakeParam(const fx::StandardParameter& parameter,
                                         float defaultValue) {
  if (!parameter.IsOption()) {
    return ffglqs::ParamRange::Create(parameter.name, defaultValue, parameter.minimum,
                                      parameter.maximum);
  }
  std::vector<std::string> labels(parameter.labels, parameter.labels + parameter.labelCount);
  return ffglqs::ParamOption::Create(parameter.name, std::move(labels),
                                     static_cast<int>(defaultValue));
}

std::string WithSpaces(std::string name) {
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

}  // namespace

// Runs after the effect has added its own parameters. The Motion_Sens lookup has to come before
// the loop, which may add the standard one; afterwards the two cases could not be told apart.
void FXBase::AddStandardParameters(bool make3D, int defaultDebrisMaterial, int maskKind) {
  options_.defaultDebrisMaterial = std::clamp(defaultDebrisMaterial, 0, kMaxDebrisMaterial);

  // An effect with a Motion_Sens of its own runs its own motion logic.
  const bool standardMotion = FindParam(fx::standard::kMotionSens.name) == nullptr;
  // Only turned on here, never off: an effect with its own motion logic keeps the motion field
  // setting it chose, while motionReveal follows standardMotion both ways.
  if (standardMotion) options_.motionField = true;
  options_.motionReveal = standardMotion;

  for (const fx::StandardParameter& parameter : fx::kStandardParameters) {
    if (parameter.group == fx::StandardGroup::kMotion && !standardMotion) continue;
    if (parameter.group == fx::StandardGroup::kStudio3D && !make3D) continue;
    AddParam(MakeParam(parameter, DefaultFor(parameter, maskKind)));
  }

  for (size_t index = 0; index < GetNumParams(); ++index) {
    // Only the display name changes, so Mask_Source is shown as Mask Source while FindParam still
    // looks it up with the underscore. The loop covers the effect's own parameters too.
    SetParamDisplayName(index, WithSpaces(GetParam(index)->GetName()));
  }
}

// The wrapper's own features are off at these values; the effect adds its own.
// A switch whose parameter the effect lacks is dropped.
void FXBase::ConfigureMainVariants(const std::string& mainCode,
                                   const fx::ShaderSwitches& switches) {
  std::vector<fx::FeatureSwitch> wanted;
  if (switches.make3D) wanted.push_back({fx::standard::kStudio3D.name, 0.0f});
  if (switches.genericInertia) wanted.push_back({fx::standard::kInertia.name, 0.0f});
  if (switches.motionReveal) wanted.push_back({fx::standard::kMotionMode.name, 0.0f});
  // The wrapper's switches come first in the list, so they get their places before the effect's
  // when the limit is reached.
  wanted.insert(wanted.end(), options_.effectSwitches.begin(), options_.effectSwitches.end());
  std::vector<fx::FeatureSwitch> kept;
  switchParams_.clear();
  for (fx::FeatureSwitch& featureSwitch : wanted) {
    const ffglqs::Param* param = FindParam(featureSwitch.parameter);
    if (param == nullptr || kept.size() == fx::ProgramVariants::kMaxSwitches) continue;
    kept.push_back(std::move(featureSwitch));
    // Filled in step with the kept switches: entry i here is the parameter of switch i, and
    // RunMainPass reads the values in this order. The pointers are borrowed, so the parameters
    // must outlive them.
    switchParams_.push_back(param);
  }
  mainPass_.Configure(mainCode, std::move(kept));
}

// The order of steps matters. Adding the parameters settles motionReveal, which the switches need,
// and creates the parameters that ConfigureMainVariants looks up; a switch looked up earlier would
// be dropped as missing.
void FXBase::BuildEffect(std::string_view code, bool make3D, int defaultDebrisMaterial,
                         int maskKind) {
  AddStandardParameters(make3D, defaultDebrisMaterial, maskKind);

  options_.genericInertia = fx::WantsGenericInertia(code);
  // Filled by position, so the order here has to match the fields of ShaderSwitches.
  const fx::ShaderSwitches switches{options_.genericInertia, make3D, options_.motionReveal,
                                    options_.brandKit};
  const std::string mainCode = fx::BuildMainFragmentCode(code, switches);
  SetFragmentShader(mainCode);
  ConfigureMainVariants(mainCode, switches);
  if (options_.pre) options_.preSource = fx::BuildPreSource(code);
  if (options_.state) options_.stateSource = fx::BuildStateSource(code);
}
