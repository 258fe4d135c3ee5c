// The debris passes: the four simulation stages, the atlas, the reach of
// every piece and its binning into screen tiles, and the render that draws
// the pieces into float layers and composites them with the picture.
#pragma once

#include <GL/glew.h>

#include "debris/debris_programs.h"
#include "debris/debris_state.h"
#include "debris/material_table.h"
#include "debris/piece_layers.h"
#include "sdk/fullscreen_quad.h"
#include "sdk/render_target.h"
#include "sdk/shader_program.h"

namespace debris {

// The render composites only the tiles of kBinPixels x kBinPixels output
// pixels that the bin pass lists pieces for.
constexpr int kBinPixels = 32;
int BinCount(int pixels);

struct SimulationInputs {
  GLuint picture = 0;       // the effect's picture of this frame
  GLuint physicsField = 0;  // rg body velocity
  GLuint maskField = 0;
  GLuint motionField = 0;  // the mask field when the motion field is off
  bool useMotion = false;
  float dt = 1.0f / 60.0f;
  float amount = 0.0f;   // Debris
  float inertia = 1.0f;  // Inertia
  float collide = 1.0f;  // Collide
  float ground = 1.0f;   // Ground
  float aspect = 1.7778f;
  float seed = 1.0f;
};

// Advances every piece one frame: reads the current set, writes the four
// stages of the next.
void Simulate(const sdk::FullscreenQuad& quad, sdk::ShaderProgram& program, DebrisState& state,
              const Material& material, const SimulationInputs& in);

// The next set's atlas: last frame's tiles, and the picture around the birth
// point of every piece the simulation has just born.
void DrawAtlas(const sdk::FullscreenQuad& quad, sdk::ShaderProgram& program, DebrisState& state,
               GLuint picture, float aspect);

struct RenderInputs {
  GLuint picture = 0;
  float aspect = 1.7778f;
  float time = 0.0f;  // the debris clock
  float dt = 1.0f / 60.0f;
  int outputWidth = 0;
  int outputHeight = 0;
};

// The uniforms a program that works out pieces' looks reads.
void SetLookUniforms(sdk::ShaderProgram& program, const Material& material, const RenderInputs& in);

// What each piece can reach: kPieceCount x kReachRows texels, RGBA32F.
constexpr int kReachRows = 3;

// Lists, for each tile of the output, the live pieces that can reach it: the
// reach of every piece once, into `reach`, then the bins.
void BinPieces(const sdk::FullscreenQuad& quad, DebrisPrograms& programs, const StateSet& state,
               const sdk::RenderTarget& reach, const sdk::RenderTarget& bins,
               const Material& material, const RenderInputs& in);

// Draws the picture with the pieces into the bound framebuffer over the
// current viewport, replacing what was there: the pieces into `layers`
// (cleared first), then the picture over the blocks of tiles that hold a
// tile listing no piece and the picture composited with the layers over the
// listed tiles. `reach` and
// `bins` are what BinPieces left; `layers` has the viewport's size.
void RenderPieces(const sdk::FullscreenQuad& quad, DebrisPrograms& programs, const StateSet& state,
                  const sdk::RenderTarget& reach, const sdk::RenderTarget& bins,
                  const PieceLayers& layers, const Material& material, const RenderInputs& in);

}  // namespace debris
