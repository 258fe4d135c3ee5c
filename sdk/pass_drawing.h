// How every framework pass draws: bind the target for drawing and reading,
// viewport over the whole target, program current, inputs on their units,
// uniforms, the full-screen quad; then the bindings are undone.
#pragma once

#include <GL/glew.h>

#include <initializer_list>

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
  ScopedPassInputs(sdk::ShaderProgram& program, std::initializer_list<PassInput> inputs);
  void Bind(const PassInput& input);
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

template <typename SetUniforms>
void DrawPass(const sdk::FullscreenQuad& quad, sdk::ShaderProgram& program,
              const sdk::RenderTarget& target, std::initializer_list<PassInput> inputs,
              SetUniforms&& setUniforms) {
  sdk::ScopedFramebufferBinding framebuffer(target.FramebufferId());
  glViewport(0, 0, target.Width(), target.Height());
  sdk::ScopedShaderBinding shader(program.GetGLID());
  ScopedPassInputs bound(program, inputs);
  setUniforms(program);
  quad.Draw();
}

}  // namespace sdk
