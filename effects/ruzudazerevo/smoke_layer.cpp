#include "effects/ruzudazerevo/smoke_layer.h"

#include "effects/ruzudazerevo/emitter_table.h"
#include "sdk/scoped_bindings.h"

namespace ruzudazerevo {
namespace {

// Saves what the puff draw changes besides framebuffer and viewport: the
// program, the vertex array and the blending, which it sets to premultiplied
// "over" (source plus destination times one minus source alpha).
class ScopedPuffDrawState {
 public:
  ScopedPuffDrawState(GLuint program, GLuint vertexArray) {
    glGetIntegerv(GL_CURRENT_PROGRAM, &lastProgram_);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &lastVertexArray_);
    lastBlend_ = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_BLEND_SRC_RGB, &lastBlendFunc_[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &lastBlendFunc_[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &lastBlendFunc_[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &lastBlendFunc_[3]);
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &lastBlendEquation_[0]);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &lastBlendEquation_[1]);
    glUseProgram(program);
    glBindVertexArray(vertexArray);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
  ~ScopedPuffDrawState() {
    glBlendEquationSeparate(static_cast<GLenum>(lastBlendEquation_[0]),
                            static_cast<GLenum>(lastBlendEquation_[1]));
    glBlendFuncSeparate(
        static_cast<GLenum>(lastBlendFunc_[0]), static_cast<GLenum>(lastBlendFunc_[1]),
        static_cast<GLenum>(lastBlendFunc_[2]), static_cast<GLenum>(lastBlendFunc_[3]));
    if (!lastBlend_) glDisable(GL_BLEND);
    glBindVertexArray(static_cast<GLuint>(lastVertexArray_));
    glUseProgram(static_cast<GLuint>(lastProgram_));
  }
  ScopedPuffDrawState(const ScopedPuffDrawState&) = delete;
  ScopedPuffDrawState& operator=(const ScopedPuffDrawState&) = delete;

 private:
  GLint lastProgram_ = 0;
  GLint lastVertexArray_ = 0;
  GLboolean lastBlend_ = GL_FALSE;
  GLint lastBlendFunc_[4] = {};
  GLint lastBlendEquation_[2] = {};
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
