// The smoke effect: puffs born inside the moving subject that rise, drift,
// shrink and fade over a dimmed copy of the input with a light silhouette
// line. The constructor configures the framework; each frame the framework
// runs the effect's GLSL, and just before the main draw the effect draws its
// puffs into the smoke layer that the main program lays over the input.
#pragma once

#include "effects/ruzudazerevo/smoke_layer.h"
#include "framework/fx_base.h"

class DODE_Ruzudazerevo : public FXBase {
 public:
  DODE_Ruzudazerevo();
  ~DODE_Ruzudazerevo() override;

  FFResult Init() override;
  void Clean() override;
  void OnBeforeMainDraw() override;
  void OnAfterMainDraw() override;

 private:
  ruzudazerevo::SmokeLayer smoke_;
};
