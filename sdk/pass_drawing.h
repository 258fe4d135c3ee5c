// How every pass draws: bind the target for drawing and reading, viewport
// over what it draws, outputs to their draw buffers, program current, inputs
// on their units, uniforms, then the quad (once, once per instance, or once
// within each of some rectangles); then the bindings and the viewport are
// undone.
#pragma once

#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <utility>
#include <vector>

#include "sdk/fullscreen_quad.h"
#include "sdk/render_target.h"
#include "sdk/scoped_bindings.h"
#include "sdk/shader_program.h"

namespace sdk {

// A sampler of a program and the unit it reads: the rows of the unit tables
// that sit beside each pass.
struct SamplerUnit {
  const char* sampler;
  GLuint unit;
};

struct PassInput {
  const char* sampler;
  GLuint unit;
  GLuint texture;
};

inline constexpr PassInput Input(const SamplerUnit& sampler, GLuint texture) {
  return {sampler.sampler, sampler.unit, texture};
}

// The inputs of several lists as one, in order: a pass's own inputs beside a
// set of them it shares with others.
template <size_t... N>
std::array<PassInput, (N + ...)> JoinInputs(const std::array<PassInput, N>&... lists) {
  std::array<PassInput, (N + ...)> joined{};
  size_t next = 0;
  ((std::copy(lists.begin(), lists.end(), joined.begin() + next), next += N), ...);
  return joined;
}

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

// Where a pass draws: a framebuffer, the viewport it draws over and, for a
// framebuffer with several colour attachments, the attachment each output
// goes to (GL_NONE drops one).
class PassTarget {
 public:
  static constexpr size_t kMaxDrawBuffers = 4;

  // All of a render target.
  PassTarget(const sdk::RenderTarget& target)  // NOLINT: a render target is a pass target
      : framebuffer_(target.FramebufferId()), viewport_{0, 0, target.Width(), target.Height()} {}
  // All of `framebuffer`, `width` x `height`, output i to drawBuffers[i].
  PassTarget(GLuint framebuffer, int width, int height, std::initializer_list<GLenum> drawBuffers);
  // The framebuffer bound now, over the viewport set now: a pass that draws
  // into the host's output.
  static PassTarget Bound();

  // The same framebuffer and draw buffers, drawn over another viewport: one
  // part of a target that several passes fill side by side.
  PassTarget Within(GLint x, GLint y, GLsizei width, GLsizei height) const {
    PassTarget part = *this;
    part.viewport_[0] = x;
    part.viewport_[1] = y;
    part.viewport_[2] = width;
    part.viewport_[3] = height;
    return part;
  }

 private:
  friend class ScopedPassTarget;
  PassTarget() = default;

  GLuint framebuffer_ = 0;
  GLint viewport_[4] = {0, 0, 0, 0};
  std::array<GLenum, kMaxDrawBuffers> drawBuffers_ = {};
  GLsizei drawBufferCount_ = 0;  // 0: the framebuffer's own
};

// Binds a pass target for drawing and reading, with its viewport and draw
// buffers; the framebuffer binding and the viewport come back at the end.
class ScopedPassTarget {
 public:
  explicit ScopedPassTarget(const PassTarget& target);
  ScopedPassTarget(const ScopedPassTarget&) = delete;
  ScopedPassTarget& operator=(const ScopedPassTarget&) = delete;

 private:
  ScopedFramebufferBinding framebuffer_;
  ScopedViewport viewport_;
};

// A rectangle of a target in pixels, origin at the bottom left.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PixelRect& other) const {
    return x == other.x && y == other.y && width == other.width && height == other.height;
  }
};

// How the full-screen quad is drawn once the pass is set up: `instances`
// times in one draw (the vertex stage places each instance), and, when
// `rects` are given, once within each of them (scissor test), so the
// texels outside keep what they hold.
struct QuadDraws {
  GLsizei instances = 1;
  const std::vector<PixelRect>* rects = nullptr;
};

// Draws the quad as `draws` says with everything set up.
void DrawQuad(const sdk::FullscreenQuad& quad, const QuadDraws& draws);

// The one pass: the target bound, the program current, the inputs (a braced
// list or an array built before) on their units, setUniforms, then draw
// issues the pass's draw calls with everything set up. Everything the pass
// bound is undone when it ends.
template <typename Inputs, typename SetUniforms, typename Draw>
void DrawTargetPass(sdk::ShaderProgram& program, const PassTarget& target, const Inputs& inputs,
                    SetUniforms&& setUniforms, Draw&& draw) {
  ScopedPassTarget bound(target);
  sdk::ScopedShaderBinding shader(program.GetGLID());
  ScopedPassInputs boundInputs(program);
  boundInputs.BindAll(inputs);
  setUniforms(program);
  draw(program);
}

// The usual pass: the full-screen quad, drawn as `draws` says (once by default).
template <typename Inputs, typename SetUniforms>
void DrawPassWith(const sdk::FullscreenQuad& quad, sdk::ShaderProgram& program,
                  const PassTarget& target, const Inputs& inputs, SetUniforms&& setUniforms,
                  const QuadDraws& draws = {}) {
  DrawTargetPass(program, target, inputs, std::forward<SetUniforms>(setUniforms),
                 [&quad, &draws](sdk::ShaderProgram&) { DrawQuad(quad, draws); });
}

template <typename SetUniforms>
void DrawPass(const sdk::FullscreenQuad& quad, sdk::ShaderProgram& program,
              const PassTarget& target, std::initializer_list<PassInput> inputs,
              SetUniforms&& setUniforms, const QuadDraws& draws = {}) {
  DrawPassWith(quad, program, target, inputs, std::forward<SetUniforms>(setUniforms), draws);
}

template <size_t N, typename SetUniforms>
void DrawPass(const sdk::FullscreenQuad& quad, sdk::ShaderProgram& program,
              const PassTarget& target, const std::array<PassInput, N>& inputs,
              SetUniforms&& setUniforms, const QuadDraws& draws = {}) {
  DrawPassWith(quad, program, target, inputs, std::forward<SetUniforms>(setUniforms), draws);
}

}  // namespace sdk
