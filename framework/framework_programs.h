// Every program the framework compiles besides the SDK's main program.
#pragma once

#include <string>
#include <string_view>

#include "fields/field_programs.h"
#include "sdk/shader_program.h"

namespace fx {

struct FrameworkPrograms {
  fields::FieldPrograms fields;
  sdk::ShaderProgram state;
  sdk::ShaderProgram pre;
  sdk::ShaderProgram historyCapture;
  sdk::ShaderProgram inputStabiliser;
  // Compiled on first use; a failure is remembered until GL teardown.
  sdk::ShaderProgram reveal;
  sdk::ShaderProgram outputBlit;
  bool revealFailed = false;
  bool outputBlitFailed = false;

  void ReleaseAll() {
    fields.ReleaseAll();
    for (sdk::ShaderProgram* program :
         {&state, &pre, &historyCapture, &inputStabiliser, &reveal, &outputBlit}) {
      program->Release();
    }
    revealFailed = false;
    outputBlitFailed = false;
  }
};

// A framework program's fragment text as compiled: the shared helpers for
// non-finite values after its #version line, behind "#define <variant>" when
// a variant is named.
std::string FrameworkFragmentText(std::string_view fragmentText, std::string_view variant);

// Compiles a framework program from its fragment text with the shared
// full-screen vertex stage.
bool CompileFrameworkProgram(sdk::ShaderProgram& program, std::string_view fragmentText);

// The same with the switch "#define <name> 1" after the text's #version line: the variant
// of a program its text selects with #ifdef.
bool CompileFrameworkProgramVariant(sdk::ShaderProgram& program, std::string_view fragmentText,
                                    std::string_view name);

// Compiles a first-use program unless it exists or failed before.
bool EnsureFirstUseProgram(sdk::ShaderProgram& program, bool& failed,
                           std::string_view fragmentText);

}  // namespace fx
