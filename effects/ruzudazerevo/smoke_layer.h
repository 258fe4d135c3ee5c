// The smoke layer: every puff that can be on screen drawn as one quad over its
// reach, in the order the puffs cover each other, with premultiplied "over"
// blending into a float target at the main render size. The main pass reads
// the layer at its own pixel, so each pixel pays only for the puffs that reach
// it. The target keeps 32-bit floats: a hundred large puffs may overlap one
// pixel, and half floats would round each blend and drift by up to 6/255.
#pragma once

#include <GL/glew.h>

#include <functional>
#include <string>
#include <string_view>

#include "sdk/render_target.h"
#include "sdk/shader_program.h"

namespace ruzudazerevo {

class SmokeLayer {
 public:
  SmokeLayer() = default;
  SmokeLayer(const SmokeLayer&) = delete;
  SmokeLayer& operator=(const SmokeLayer&) = delete;
  ~SmokeLayer() = default;  // no GL call: Release() gives everything back

  // GL set-up: the puff program from its complete stage texts. The vertex
  // stage for frames with this frame's table (PuffTableVertexCode) makes a
  // second program, compiled when a frame first draws with it; if it fails,
  // those frames draw with the first, which gives the same layer.
  bool Initialise(std::string_view vertexText, std::string_view fragmentText,
                  std::string tableVertexText);
  // GL teardown.
  void Release();

  // Draws this frame's puffs into a width x height layer, remade when the size
  // changes. `tableReady`: the framework drew this frame's emitter table into
  // the target bound as the table. setUniforms gives the puff program
  // everything but its grid; the textures it reads must already be bound on
  // their units. Returns false,
  // drawing nothing, when the layer cannot be made. The caller's framebuffers,
  // viewport, program and vertex array are left as they were; blending, which
  // the frame's guard of the host state has off, is off again afterwards.
  bool Draw(int width, int height, bool tableReady,
            const std::function<void(sdk::ShaderProgram&)>& setUniforms);

  GLuint Texture() const { return layer_.TextureId(); }

 private:
  // The table program when the table is ready and covers the grid and the
  // program compiles; otherwise the full one.
  sdk::ShaderProgram& ProgramFor(bool tableReady, int columns, int rows);

  sdk::ShaderProgram program_;
  sdk::ShaderProgram tableProgram_;
  std::string fragmentText_;
  std::string tableVertexText_;
  bool tableProgramFailed_ = false;
  GLuint vertexArray_ = 0;  // no attributes: the vertex shader works from its ids
  sdk::RenderTarget layer_;
};

}  // namespace ruzudazerevo
