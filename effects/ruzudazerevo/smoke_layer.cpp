#include "effects/ruzudazerevo/smoke_layer.h"

#include "effects/ruzudazerevo/emitter_table.h"
#include "sdk/scoped_bindings.h"

namespace ruzudazerevo {
namespace {

// The puff draw's program and vertex array, with premultiplied "over"
// blending (source plus destination times one minus source alpha), for the
// draw only: the main pass around it goes on with its own program and vertex
// array, and with blending off as the frame's guard of the host state (which
// also gives the host its blend function and equation back) left it.
class ScopedPuffDrawState {
 public:
  ScopedPuffDrawState(GLuint program, GLuint vertexArray) {
    glGetIntegerv(GL_CURRENT_PROGRAM, &lastProgram_);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &lastVertexArray_);
    glUseProgram(program);
    glBindVertexArray(vertexArray);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  ~ScopedPuffDrawState() {
    glDisable(GL_BLEND);
    glBindVertexArray(static_cast<GLuint>(lastVertexArray_));
    glUseProgram(static_cast<GLuint>(lastProgram_));
  }
  ScopedPuffDrawState(const ScopedPuffDrawState&) = delete;
  ScopedPuffDrawState& operator=(const ScopedPuffDrawState&) = delete;

 private:
  GLint lastProgram_ = 0;
  GLint lastVertexArray_ = 0;
};

}  // namespace

bool SmokeLayer::Initialise(std::string_view vertexText, std::string_view fragmentText) {
  if (!program_.Compile(vertexText, fragmentText)) return false;
  if (vertexArray_ == 0) glGenVertexArrays(1, &vertexArray_);
  return vertexArray_ != 0;
}

void SmokeLayer::Release() {
  program_.Release();
  if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
  vertexArray_ = 0;
  layer_.Release();
}

bool SmokeLayer::Draw(int width, int height,
                      const std::function<void(sdk::ShaderProgram&)>& setUniforms) {
  if (!program_.IsReady() || vertexArray_ == 0 || width < 1 || height < 1) return false;
  if (layer_.Width() != width || layer_.Height() != height || !layer_.Exists()) {
    layer_.Release();
    if (!layer_.Create(width, height, GL_RGBA32F)) return false;
  }
  sdk::ScopedFramebufferBinding framebuffer(layer_.FramebufferId());
  sdk::ScopedViewport viewport;
  glViewport(0, 0, width, height);
  const GLfloat transparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  glClearBufferfv(GL_COLOR, 0, transparent);

  ScopedPuffDrawState state(program_.GetGLID(), vertexArray_);
  setUniforms(program_);
  const PuffGrid grid = PuffGridFor({width, height});
  glUniform2i(program_.Location("puffGrid"), grid.columns, grid.rows);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, kGenerations * grid.columns * grid.rows);
  return true;
}

}  // namespace ruzudazerevo
