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
  sdk::ShaderProgram fieldStabiliser;
  sdk::ShaderProgram inertiaLowpass;

  void ReleaseAll() {
    for (sdk::ShaderProgram* program :
         {&mask, &blur, &motion, &physics, &fieldStabiliser, &inertiaLowpass}) {
      program->Release();
    }
  }
};

}  // namespace fields
