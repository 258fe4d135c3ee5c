// The programs the analysis fields draw with; the framework compiles them at
// GL set-up and owns them.
#pragma once

#include "sdk/shader_program.h"

namespace fields {

struct FieldPrograms {
  sdk::ShaderProgram mask;
  // The mask pass that also writes the motion field, for effects with one.
  sdk::ShaderProgram maskWithMotion;
  sdk::ShaderProgram blur;
  // The blur for texels whose kernels read only zeros, the pass that finds
  // their tiles and the pass that marks the others in the stencil.
  sdk::ShaderProgram blurQuiet;
  sdk::ShaderProgram blurTiles;
  sdk::ShaderProgram tileStencil;
  sdk::ShaderProgram physics;
  // The physics for tiles where the flow measurement cannot count, and the
  // two draws that find those tiles (rows, then tiles).
  sdk::ShaderProgram physicsQuietWindow;
  sdk::ShaderProgram flowTileRows;
  sdk::ShaderProgram flowTiles;
  sdk::ShaderProgram fieldStabiliser;
  sdk::ShaderProgram inertiaLowpass;

  void ReleaseAll() {
    for (sdk::ShaderProgram* program :
         {&mask, &blur, &blurQuiet, &blurTiles, &tileStencil, &maskWithMotion, &physics,
          &physicsQuietWindow, &flowTileRows, &flowTiles, &fieldStabiliser, &inertiaLowpass}) {
      program->Release();
    }
  }
};

}  // namespace fields
