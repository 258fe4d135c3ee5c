// The smoke effect: puffs born inside the moving subject that rise, drift,
// shrink and fade over a dimmed copy of the input with a light silhouette
// line. The class only configures the framework; every frame is the
// framework's, run with the effect's GLSL.
#pragma once

#include "framework/fx_base.h"

class DODE_Ruzudazerevo : public FXBase {
 public:
  DODE_Ruzudazerevo();
  ~DODE_Ruzudazerevo() override;
};
