/*
 * Flattens the textures of one pass into a list that pairs each with its fixed sampler name and
 * unit.
 */
#include "framework/texture_units.h"

namespace fx {
// Textures that are 0 keep their entry, so length and order never depend on which features are on.
std::array<sdk::PassInput, kFrameworkSamplerCount> FrameworkInputs(
    const FrameworkTextures& textures) {
  // Position does not give the unit: hostInput comes second but has unit 2, maskField third with
  // unit 1. An entry beyond kFrameworkSamplerCount does not compile.
  return {Input(units::kInput, textures.input),
          Input(units::kHostInput, textures.hostInput),
          Input(units::kMaskField, textures.maskField),
          Input(units::kMotionField, textures.motionField),
          Input(units::kPhysField, textures.physField),
          Input(units::kInertiaField, textures.inertiaField),
          Input(units::kRevealField, textures.revealField),
          Input(units::kEcho[0], textures.echo[0]),
          Input(units::kEcho[1], textures.echo[1]),
          Input(units::kEcho[2], textures.echo[2]),
          Input(units::kEcho[3], textures.echo[3]),
          Input(units::kState, textures.state),
          Input(units::kPre, textures.pre),
          Input(units::kEffectLayer, textures.effectLayer)};
}

}  // namespace fx
