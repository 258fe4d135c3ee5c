// What an effect tells the framework about itself, once, in its constructor:
// its GLSL and a few named choices the framework would otherwise have no way
// to know. The framework reads these and nothing else; it never guesses from
// the effect's parameter names or the text of its code.
//
//   fx::EffectDeclaration smoke;
//   smoke.code = SmokeEffectCode();
//   smoke.motion = fx::Motion::kOwn;
//   smoke.handlesInertia = true;
//   smoke.defaultDebrisMaterial = "Gas Fire";
//   BuildEffect(smoke);
#pragma once

#include <string_view>

namespace fx {

// Who reads the motion field's parameters.
enum class Motion {
  // The framework declares Motion_Mode, Motion, Motion_Sens and Motion_Decay,
  // computes the motion field and reveals the moving parts after the effect.
  kStandard,
  // The effect declares Motion_Sens and Motion_Decay itself (the motion field
  // reads them by those names) and uses the field its own way: no reveal.
  kOwn,
};

// What the subject is, which sets the defaults of Scope and Mask_Source.
enum class MaskKind {
  kAlphaPerson,    // "Person", "Alpha (RivEdera)"
  kLumaKeyPerson,  // "Person", "Luma Key"
  kWholeFrame,     // "Full Frame", "Alpha (RivEdera)"
};

struct EffectDeclaration {
  // The effect's GLSL: its own "void main()" and, with the pre-pass or state
  // passes on, fxPre or fxState.
  std::string_view code;
  // The framework adds Studio_3D and the wrapper's 3D conversion.
  bool make3D = false;
  Motion motion = Motion::kStandard;
  // The effect moves things with the body's velocity itself (bodyVelP and
  // the like): the wrapper does not displace the whole picture with the
  // inertial spring.
  bool handlesInertia = false;
  MaskKind maskKind = MaskKind::kAlphaPerson;
  // The Material label that "Auto" stands for: one of the material rows'
  // labels; any other text means the first row.
  std::string_view defaultDebrisMaterial = "Fragment";
  // The parameter whose value, in seconds (at least 0.02), sets the interval
  // between history captures; empty for the fixed interval of the options.
  std::string_view historyParameter;
};

}  // namespace fx
