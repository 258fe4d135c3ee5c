// The smoke layer: every puff that can be on screen drawn as one quad over its
// reach, in the order the puffs cover each other, with premultiplied "over"
// blending into a float target at the main render size. The main pass reads
// the layer at its own pixel, so each pixel pays only for the puffs that reach
// it. The target keeps 32-bit floats: a hundred large puffs may overlap one
// pixel, and half floats would round each blend and drift by up to 6/255.
#pragma once

#include <GL/glew.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "effects/ruzudazerevo/puff_generations.h"
#include "fields/frame_sizes.h"
#include "framework/texture_units.h"
#include "sdk/render_target.h"
#include "sdk/shader_program.h"

namespace ruzudazerevo {

// The puff program's units: the framework's for the input, the fields and the
// table, and the birth velocities where the framework's programs read the
// physics field, of which they are copies.
namespace puff_units {
inline constexpr fx::SamplerUnit kInput = fx::units::kInput;
inline constexpr fx::SamplerUnit kMaskField = fx::units::kMaskField;
inline constexpr fx::SamplerUnit kMotionField = fx::units::kMotionField;
inline constexpr fx::SamplerUnit kTable = fx::units::kPre;
inline constexpr fx::SamplerUnit kBirthVelocity{"puffBirthVelocity", fx::units::kPhysField.unit};
}  // namespace puff_units

// What the puff pass reads.
struct PuffInputs {
  GLuint input = 0;  // the picture the subject's mask comes from
  GLuint maskField = 0;
  GLuint motionField = 0;
  GLuint table = 0;  // this frame's emitter table; 0 when there is none
  std::array<GLuint, kGenerations> birthVelocity{};
};

class SmokeLayer {
 public:
  SmokeLayer() = default;
  SmokeLayer(const SmokeLayer&) = delete;
  SmokeLayer& operator=(const SmokeLayer&) = delete;
  ~SmokeLayer() = default;  // no GL call: Release() gives everything back

  // GL set-up: the puff program from its complete stage texts, the vertex
  // stage working every cell out in place. The vertex stage for frames with
  // this frame's table (PuffTableVertexCode) makes a second program, compiled
  // when a frame first draws with it; if it fails, those frames draw with the
  // first, which gives the same layer.
  bool Initialise(std::string_view vertexText, std::string_view fragmentText,
                  std::string tableVertexText);
  // GL teardown.
  void Release();

  // Draws this frame's puffs into a layer of `size`, remade when the size
  // changes. setUniforms gives the puff program everything but its samplers,
  // grid and generation. Returns false, drawing nothing, when the layer
  // cannot be made. Bindings, viewport and blending are as they were after.
  bool Draw(fields::Size size, const PuffInputs& inputs,
            const std::function<void(sdk::ShaderProgram&)>& setUniforms);

  GLuint Texture() const { return layer_.TextureId(); }

 private:
  // The table program when there is a table that covers the grid and the
  // program compiles; otherwise the one that works the cells out in place.
  sdk::ShaderProgram& ProgramFor(bool withTable, int columns, int rows);

  sdk::ShaderProgram program_;
  sdk::ShaderProgram tableProgram_;
  std::string fragmentText_;
  std::string tableVertexText_;
  bool tableProgramFailed_ = false;
  GLuint vertexArray_ = 0;  // no attributes: the vertex shader works from its ids
  sdk::RenderTarget layer_;
};

}  // namespace ruzudazerevo
