// The build step: the standard parameter block after the effect's own
// parameters, display names for all, then the assembled shader texts.
#include <algorithm>

#include "framework/fx_base.h"
#include "framework/shader_assembly.h"

namespace {

constexpr int kMaskKindLumaKey = 1;
constexpr int kMaskKindWholeFrame = 2;
constexpr int kMaxDebrisMaterial = 9;

std::string WithSpaces(std::string name) {
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

}  // namespace

void FXBase::AddStandardParameters(bool make3D, int defaultDebrisMaterial, int maskKind) {
  using ffglqs::ParamOption;
  using ffglqs::ParamRange;
  options_.defaultDebrisMaterial = std::clamp(defaultDebrisMaterial, 0, kMaxDebrisMaterial);

  if (FindParam("Motion_Sens") == nullptr) {
    AddParam(ParamOption::Create("Motion_Mode", {"No Motion", "Motion"}, 0));
    AddParam(ParamRange::Create("Motion", 1.0f, 0.0f, 1.0f));
    AddParam(ParamRange::Create("Motion_Sens", 0.6f, 0.0f, 1.0f));
    AddParam(ParamRange::Create("Motion_Decay", 0.92f, 0.0f, 0.99f));
    options_.motionField = true;
    options_.motionReveal = true;
  } else {
    options_.motionReveal = false;
  }
  if (make3D) AddParam(ParamRange::Create("Studio_3D", 0.0f, 0.0f, 1.0f));
  AddParam(ParamRange::Create("Debris", 0.35f, 0.0f, 1.0f));
  AddParam(ParamRange::Create("Collide", 1.0f, 0.0f, 1.0f));
  AddParam(ParamRange::Create("Ground", 1.0f, 0.0f, 1.0f));
  AddParam(ParamOption::Create("Material",
                               {"None", "Auto", "Fragment", "Solid", "Leaf Paper", "Water",
                                "Viscous", "Gas Fire", "Light", "Sparks", "Sand Dust", "Digital"},
                               0));
  AddParam(ParamRange::Create("Edge_Smooth", 0.8f, 0.0f, 1.0f));
  AddParam(ParamRange::Create("Inertia", 1.0f, 0.0f, 2.0f));
  AddParam(ParamOption::Create("Scope", {"Full Frame", "Person"},
                               maskKind == kMaskKindWholeFrame ? 0 : 1));
  AddParam(ParamOption::Create("Mask_Source", {"Alpha (RivEdera)", "Luma Key"},
                               maskKind == kMaskKindLumaKey ? 1 : 0));
  AddParam(ParamRange::Create("Luma_Key", 0.12f, 0.0f, 1.0f));
  AddParam(ParamOption::Create("Render_Scale", {"Auto", "Full", "75%", "50%"}, 0));

  for (size_t index = 0; index < GetNumParams(); ++index) {
    SetParamDisplayName(index, WithSpaces(GetParam(index)->GetName()));
  }
}

void FXBase::BuildEffect(std::string_view code, bool make3D, int defaultDebrisMaterial,
                         int maskKind) {
  AddStandardParameters(make3D, defaultDebrisMaterial, maskKind);

  options_.genericInertia = fx::WantsGenericInertia(code);
  const fx::ShaderSwitches switches{options_.genericInertia, make3D, options_.motionReveal,
                                    options_.brandKit};
  SetFragmentShader(fx::BuildMainFragmentCode(code, switches));
  if (make3D) {
    fx::ShaderSwitches without3D = switches;
    without3D.make3D = false;
    options_.mainWithout3DSource = fx::BuildMainFragmentCode(code, without3D);
  }
  if (options_.pre) options_.preSource = fx::BuildPreSource(code);
  if (options_.state) options_.stateSource = fx::BuildStateSource(code);
}
