// The debris programs, compiled together on first use. A failure of any one
// releases all of them and is remembered until GL teardown.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "debris/debris_constants.h"
#include "sdk/shader_program.h"

namespace debris {

// The pieces of a material are drawn with one shape; each shape has a piece
// program of its own, so a pixel runs the code of the shape it shows and no
// other. kShapePixel stands for any value above it.
int ShapeProgramIndex(int shape);

// A fragment stage drawing pieces of `shape` at each pixel: the piece's look,
// its coverage and the layers in front of `main`, which brings the stage's
// own entry.
std::string PieceFragmentText(int shape, std::string_view main);

// The fragment texts of the programs.
struct DebrisProgramTexts {
  std::string simulation;
  std::string atlas;
  std::string reach;
  std::string bin;
  std::string picture;
  std::array<std::string, kShapeCount> pieceVertex;    // by shape
  std::array<std::string, kShapeCount> pieceFragment;  // by shape
  // The floor shadows' fragment stage; a shadow depends on no shape, so it
  // runs after the vertex stage of shape 0.
  std::string shadowFragment;
  std::string composite;
  std::string tilesVertex;  // places the picture and the composite on their screen tiles
};

// The texts the plug-in compiles.
const DebrisProgramTexts& StandardProgramTexts();

struct DebrisPrograms {
  sdk::ShaderProgram simulation;
  sdk::ShaderProgram atlas;
  sdk::ShaderProgram reach;
  sdk::ShaderProgram bin;
  sdk::ShaderProgram picture;
  std::array<sdk::ShaderProgram, kShapeCount> pieces;  // by shape
  sdk::ShaderProgram shadows;
  sdk::ShaderProgram composite;
  bool failed = false;

  sdk::ShaderProgram& Pieces(int shape) {
    return pieces[static_cast<size_t>(ShapeProgramIndex(shape))];
  }

  // True when all are ready; compiles them unless a failure is remembered.
  bool Ensure(const DebrisProgramTexts& texts = StandardProgramTexts());
  // The programs go; a remembered failure stays.
  void ReleaseCompiled();
  // GL teardown: the programs go and the next GL set-up tries again.
  void Release() {
    ReleaseCompiled();
    failed = false;
  }
};

}  // namespace debris
