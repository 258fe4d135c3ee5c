// The smoke layer: every puff that can be on screen drawn as one quad over its
// reach, in the order the puffs cover each other, with premultiplied "over"
// blending into a float target at the main render size. The main pass reads
// the layer at its own pixel, so each pixel pays only for the puffs that reach
// it. The target keeps 32-bit floats: a hundred large puffs may overlap one
// pixel, and half floats would round each blend and drift by up to 6/255.
// Before the quads, a cell pass works each cell's puff out once, one texel
// per cell, so the quads' vertex stage only reads it.
#pragma once

#include <GL/glew.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "effects/ruzudazerevo/emitter_table.h"
#include "effects/ruzudazerevo/puff_generations.h"
#include "fields/frame_sizes.h"
#include "framework/texture_units.h"
#include "sdk/fullscreen_quad.h"
#include "sdk/render_target.h"
#include "sdk/shader_program.h"

namespace ruzudazerevo {

// The cell pass's units: the framework's for the input, the fields and the
// table, and the birth velocities where the framework's programs read the
// physics field, of which they are copies.
namespace cell_units {
inline constexpr fx::SamplerUnit kInput = fx::units::kInput;
inline constexpr fx::SamplerUnit kMaskField = fx::units::kMaskField;
inline constexpr fx::SamplerUnit kMotionField = fx::units::kMotionField;
inline constexpr fx::SamplerUnit kTable = fx::units::kPre;
inline constexpr fx::SamplerUnit kBirthVelocity{"puffBirthVelocity", fx::units::kPhysField.unit};
}  // namespace cell_units

// The puff quads read only the cell pass's two outputs.
namespace quad_units {
inline constexpr fx::SamplerUnit kCells{"puffCells", 0};
inline constexpr fx::SamplerUnit kShapes{"puffShapes", 1};
}  // namespace quad_units

// What the puff pass reads.
struct PuffInputs {
  GLuint input = 0;  // the picture the subject's mask comes from
  GLuint maskField = 0;
  GLuint motionField = 0;
  GLuint table = 0;  // this frame's emitter table; 0 when there is none
  std::array<GLuint, kGenerations> birthVelocity{};
};

// The complete texts of the puff pass's stages: the quads' two, and the cell
// pass's fragment stage for each way of getting the cells' records
// (PuffCells).
struct PuffPassTexts {
  std::string vertex;
  std::string fragment;
  std::string cellsInPlace;
  std::string cellsFromTable;
};

class SmokeLayer {
 public:
  SmokeLayer() = default;
  SmokeLayer(const SmokeLayer&) = delete;
  SmokeLayer& operator=(const SmokeLayer&) = delete;
  ~SmokeLayer() = default;  // no GL call: Release() gives everything back

  // GL set-up: the quads' program and the cell program that works every
  // cell out in place. The cell program for frames with this frame's table
  // is compiled when a frame first draws with it; if it fails, those frames
  // draw with the first, which gives the same layer.
  bool Initialise(PuffPassTexts texts);
  // GL teardown.
  void Release();

  // Draws this frame's puffs into a layer of `size`, remade when the size
  // changes; quad draws the cell pass. setUniforms gives both passes'
  // programs everything but their samplers, grid and generation. Returns
  // false, drawing nothing, when a target cannot be made. Bindings, viewport
  // and blending are as they were after.
  bool Draw(const sdk::FullscreenQuad& quad, fields::Size size, const PuffInputs& inputs,
            const std::function<void(sdk::ShaderProgram&)>& setUniforms);

  GLuint Texture() const { return layer_.TextureId(); }

 private:
  // The table's cell program when there is a table that covers the grid and
  // the program compiles; otherwise the one that works the cells out in place.
  sdk::ShaderProgram& CellProgramFor(bool withTable, int columns, int rows);
  // The cell pass's two outputs at this size, made anew when it changes.
  bool EnsureCellTargets(int width, int height);
  // Each generation's cells worked out, then the quads drawn over the layer.
  void DrawCells(const sdk::FullscreenQuad& quad, const PuffGrid& grid, const PuffInputs& inputs,
                 const std::function<void(sdk::ShaderProgram&)>& setUniforms);
  void DrawQuads(const PuffGrid& grid, const std::function<void(sdk::ShaderProgram&)>& setUniforms);

  sdk::ShaderProgram quads_;
  sdk::ShaderProgram cellsInPlace_;
  sdk::ShaderProgram cellsFromTable_;
  std::string cellsFromTableText_;
  bool cellsFromTableFailed_ = false;
  GLuint vertexArray_ = 0;  // no attributes: the vertex shader works from its ids
  // The cell pass's outputs: cells_'s framebuffer also draws into shapes_.
  sdk::RenderTarget cells_;
  sdk::RenderTarget shapes_;
  sdk::RenderTarget layer_;
};

}  // namespace ruzudazerevo
