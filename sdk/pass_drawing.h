// How every framework pass draws: bind the target for drawing and reading,
// viewport over the whole target, program current, inputs on their units,
// uniforms, the full-screen quad; then the bindings and the viewport are
// undone.
#pragma once

#include <GL/glew.h>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <utility>

#include "sdk/fullscreen_quad.h"
#include "sdk/render_target.h"
#include "sdk/scoped_bindings.h"
#include "sdk/shader_program.h"

namespace sdk {

struct PassInput {
  const char* sampler;
  GLuint unit;
  GLuint texture;
};

// Binds each input on its unit and sets its sampler; the destructor unbinds
// them, last bound first, and makes unit 0 active again.
class ScopedPassInputs {
 public:
  explicit ScopedPassInputs(sdk::ShaderProgram& program) : program_(program) {}
  ScopedPassInputs(sdk::ShaderProgram& program, std::initializer_list<PassInput> inputs)
      : program_(program) {
    BindAll(inputs);
  }
  void Bind(const PassInput& input);
  template <typename Inputs>
  void BindAll(const Inputs& inputs) {
    for (const PassInput& input : inputs) Bind(input);
  }
  ~ScopedPassInputs();
  ScopedPassInputs(const ScopedPassInputs&) = delete;
  ScopedPassInputs& operator=(const ScopedPassInputs&) = delete;

 private:
  static constexpr int kMaxInputs = 16;
  sdk::ShaderProgram& program_;
  GLuint units_[kMaxInputs] = {};
  int count_ = 0;
};

// Clears a target to transparent black, for targets whose first pass reads
// their old content. The host's clear colour is left alone.
inline void ClearTarget(const sdk::RenderTarget& target) {
  sdk::ScopedFramebufferBinding binding(target.FramebufferId());
  const GLfloat transparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  glClearBufferfv(GL_COLOR, 0, transparent);
}

// The framebuffer binding and the viewport the pass changes are given back
// when it ends. The inputs are a braced list or an array built before. draw
// issues the pass's draw calls with everything set up.
template <typename Inputs, typename SetUniforms, typename Draw>
void DrawTargetPass(sdk::ShaderProgram& program, const sdk::RenderTarget& target,
                    const Inputs& inputs, SetUniforms&& setUniforms, Draw&& draw) {
  sdk::ScopedFramebufferBinding framebuffer(target.FramebufferId());
  sdk::ScopedViewport viewport;
  glViewport(0, 0, target.Width(), target.Height());
  sdk::ScopedShaderBinding shader(program.GetGLID());
  ScopedPassInputs bound(program);
  bound.BindAll(inputs);
  setUniforms(program);
  draw(program);
}

// The usual pass: the full-screen quad drawn once.
template <typename Inputs, typename SetUniforms>
void DrawPassWith(const sdk::FullscreenQuad& quad, sdk::ShaderProgram& program,
                  const sdk::RenderTarget& target, const Inputs& inputs,
                  SetUniforms&& setUniforms) {
  DrawTargetPass(program, target, inputs, std::forward<SetUniforms>(setUniforms),
                 [&quad](sdk::ShaderProgram&) { quad.Draw(); });
}

template <typename SetUniforms>
void DrawPass(const sdk::FullscreenQuad& quad, sdk::ShaderProgram& program,
              const sdk::RenderTarget& target, std::initializer_list<PassInput> inputs,
              SetUniforms&& setUniforms) {
  DrawPassWith(quad, program, target, inputs, std::forward<SetUniforms>(setUniforms));
}

template <size_t N, typename SetUniforms>
void DrawPass(const sdk::FullscreenQuad& quad, sdk::ShaderProgram& program,
              const sdk::RenderTarget& target, const std::array<PassInput, N>& inputs,
              SetUniforms&& setUniforms) {
  DrawPassWith(quad, program, target, inputs, std::forward<SetUniforms>(setUniforms));
}

}  // namespace sdk
