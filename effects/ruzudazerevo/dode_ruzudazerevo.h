// The smoke effect: puffs born inside the moving subject that rise, drift,
// shrink and fade over a dimmed copy of the input with a light silhouette
// line. The constructor configures the framework; each frame the framework
// runs the effect's GLSL. Once the fields are ready the effect keeps the
// body's velocity at each generation's birth; once the emitter table is
// drawn, it draws its puffs into the smoke layer, which the main program lays
// over the input as the effect's layer.
#pragma once

#include <array>
#include <cstdint>

#include "effects/ruzudazerevo/birth_velocities.h"
#include "effects/ruzudazerevo/smoke_layer.h"
#include "framework/fx_base.h"

class DODE_Ruzudazerevo : public FXBase {
 public:
  DODE_Ruzudazerevo();
  ~DODE_Ruzudazerevo() override;

  FFResult Init() override;
  void Clean() override;
  void OnFieldsReady() override;
  void OnMemoryReady() override;

 private:
  // The generations' counters at this frame's clock.
  std::array<int64_t, ruzudazerevo::kGenerations> GenerationCounters() const;

  ruzudazerevo::BirthVelocities birthVelocities_;
  ruzudazerevo::SmokeLayer smoke_;
};
