// The debris programs, compiled together on first use. A failure of any one
// releases all of them and is remembered until GL teardown.
#pragma once

#include <string>

#include "sdk/shader_program.h"

namespace debris {

// The fragment texts of the four programs.
struct DebrisProgramTexts {
  std::string simulation;
  std::string atlas;
  std::string bin;
  std::string picture;
  std::string render;
  std::string renderVertex;  // places the render on the tiles that list pieces
};

// The texts the plug-in compiles.
const DebrisProgramTexts& StandardProgramTexts();

struct DebrisPrograms {
  sdk::ShaderProgram simulation;
  sdk::ShaderProgram atlas;
  sdk::ShaderProgram bin;
  sdk::ShaderProgram picture;
  sdk::ShaderProgram render;
  bool failed = false;

  // True when all are ready; compiles them unless a failure is remembered.
  bool Ensure(const DebrisProgramTexts& texts = StandardProgramTexts());
  // GL teardown: the programs go and the next GL set-up tries again.
  void Release();
};

}  // namespace debris
