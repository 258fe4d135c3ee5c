// The build step: the standard parameter block after the effect's own
// parameters, display names for all, then the assembled shader texts.
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "debris/material_table.h"
#include "framework/fx_base.h"
#include "framework/shader_assembly.h"
#include "framework/standard_parameters.h"

namespace {

namespace standard = fx::standard;

// MaterialRowOfLabel turns a label's position into a row by subtraction alone, so a row added to
// the table without its label would shift or lose rows; the build stops instead.
static_assert(std::size(standard::kMaterialLabels) ==
                  static_cast<size_t>(standard::kFirstMaterialRowLabel + debris::kMaterialCount),
              "one Material label per row of the material table");

// Scope and Mask_Source start on the mask kind the effect declared.
float DefaultFor(const fx::StandardParameter& parameter, fx::MaskKind maskKind) {
  // Comparing through a view compares the text of the names, not their addresses.
  const std::string_view name = parameter.name;
  // ReadFrameParams takes Scope as the person from 0.5 up, so 0 starts on the whole frame.
  if (name == standard::kScope.name && maskKind == fx::MaskKind::kWholeFrame) return 0.0f;
  if (name == standard::kMaskSource.name && maskKind == fx::MaskKind::kLumaKeyPerson) return 1.0f;
  return parameter.defaultValue;
}

// The material row a Material label names; the first row for any other text.
int MaterialRowOfLabel(std::string_view label) {
  const auto* labels = std::begin(standard::kMaterialLabels);
  // The search skips the labels in front of the first row, so their text counts as "any other
  // text" and gives row 0.
  const auto* found = std::find(labels + standard::kFirstMaterialRowLabel,
                                std::end(standard::kMaterialLabels), label);
  if (found == std::end(standard::kMaterialLabels)) return 0;
  // Were the first row's label at index 2, a match at index 5 would give row 3.
  return static_cast<int>(found - labels) - standard::kFirstMaterialRowLabel;
}

std::shared_ptr<ffglqs::Param> MakeParam(const fx::StandardParameter& parameter,
                                         float defaultValue) {
  if (!parameter.IsOption()) {
    return ffglqs::ParamRange::Create(parameter.name, defaultValue, parameter.minimum,
                                      parameter.maximum);
  }
  std::vector<std::string> labels(parameter.labels, parameter.labels + parameter.labelCount);
  // An option's default is the index of a label held as a float: 1.0 selects the second label.
  return ffglqs::ParamOption::Create(parameter.name, std::move(labels),
                                     static_cast<int>(defaultValue));
}

std::string WithSpaces(std::string name) {
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

}  // namespace

void FXBase::AddStandardParameters(const fx::EffectDeclaration& effect) {
  options_.defaultDebrisMaterial = MaterialRowOfLabel(effect.defaultDebrisMaterial);
  options_.historyParameter = std::string(effect.historyParameter);

  const bool standardMotion = effect.motion == fx::Motion::kStandard;
  // An effect with its own motion keeps the motionField value already in its options, while
  // motionReveal is overwritten either way.
  if (standardMotion) options_.motionField = true;
  options_.motionReveal = standardMotion;

  for (const fx::StandardParameter& parameter : fx::kStandardParameters) {
    if (parameter.group == fx::StandardGroup::kMotion && !standardMotion) continue;
    if (parameter.group == fx::StandardGroup::kStudio3D && !effect.make3D) continue;
    AddParam(MakeParam(parameter, DefaultFor(parameter, effect.maskKind)));
  }

  for (size_t index = 0; index < GetNumParams(); ++index) {
    // Only the shown text changes, Studio_3D to "Studio 3D"; lookups through FindParam still use
    // the name with underscores.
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
  // The effect's switches come last, so they are the first to be dropped when the places run out.
  wanted.insert(wanted.end(), options_.effectSwitches.begin(), options_.effectSwitches.end());
  std::vector<fx::FeatureSwitch> kept;
  switchParams_.clear();
  for (fx::FeatureSwitch& featureSwitch : wanted) {
    const ffglqs::Param* param = FindParam(featureSwitch.parameter);
    // The limit also protects RunMainPass, which copies one value per entry of switchParams_ into
    // an array of kMaxSwitches.
    if (param == nullptr || kept.size() == fx::ProgramVariants::kMaxSwitches) continue;
    kept.push_back(std::move(featureSwitch));
    // Both lists grow together: the value at index i in RunMainPass belongs to switch i of the
    // main pass.
    switchParams_.push_back(param);
  }
  mainPass_.Configure(mainCode, std::move(kept));
}

void FXBase::BuildEffect(const fx::EffectDeclaration& effect) {
  // This must come first: it sets motionReveal, which the switches below copy, and adds the
  // parameters that ConfigureMainVariants looks up.
  AddStandardParameters(effect);

  options_.genericInertia = !effect.handlesInertia;
  const fx::ShaderSwitches switches{options_.genericInertia, effect.make3D, options_.motionReveal,
                                    options_.brandKit};
  const std::string mainCode = fx::BuildMainFragmentCode(effect.code, switches);
  SetFragmentShader(mainCode);
  // The variants start from the same text and switches as the fragment shader set above, so the
  // two must not drift apart.
  ConfigureMainVariants(mainCode, switches);
  if (options_.pre) options_.preSource = fx::BuildPreSource(effect.code);
  if (options_.state) options_.stateSource = fx::BuildStateSource(effect.code);
}
