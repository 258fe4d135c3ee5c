/*
 * Pairs the four stage textures of a state set with a program's sampler units, entry by entry in
 * stage order.
 */
#include "debris/debris_units.h"

namespace debris::units {

std::array<sdk::PassInput, kStageCount> StageInputs(const StageUnits& units, const StateSet& set) {
  std::array<sdk::PassInput, kStageCount> inputs{};
  for (size_t stage = 0; stage < inputs.size(); ++stage) {
    inputs[stage] = sdk::Input(units[stage], set.stages[stage].TextureId());
  }
  return inputs;
}

}  // namespace debris::units
