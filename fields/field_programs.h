// The programs the analysis fields draw with; the framework compiles them at
// GL set-up and owns them.
#pragma once

#include "sdk/shader_program.h"

namespace fields {

struct FieldPrograms {
  sdk::ShaderProgram mask;
  sdk::ShaderProgram blur;
  sdk::ShaderProgram motion;
  sdk::ShaderProgram physics;
  // The physics for tiles where the flow measurement cannot count, and the
  // pass that finds those tiles.
  sdk::ShaderProgram physicsQuietWindow;
  sdk::ShaderProgram flowTiles;
  sdk::ShaderProgram fieldStabiliser;
  sdk::ShaderProgram inertiaLowpass;

  void ReleaseAll() {
    for (sdk::ShaderProgram* program : {&mask, &blur, &motion, &physics, &physicsQuietWindow,
                                        &flowTiles, &fieldStabiliser, &inertiaLowpass}) {
      program->Release();
    }
  }
};

}  // namespace fields
