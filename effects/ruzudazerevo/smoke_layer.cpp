#include "effects/ruzudazerevo/smoke_layer.h"

#include <utility>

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

bool SmokeLayer::Initialise(std::string_view vertexText, std::string_view fragmentText,
                            std::string tableVertexText) {
  if (!program_.Compile(vertexText, fragmentText)) return false;
  fragmentText_ = fragmentText;
  tableVertexText_ = std::move(tableVertexText);
  if (vertexArray_ == 0) glGenVertexArrays(1, &vertexArray_);
  return vertexArray_ != 0;
}

void SmokeLayer::Release() {
  program_.Release();
  tableProgram_.Release();
  tableProgramFailed_ = false;
  if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
  vertexArray_ = 0;
  layer_.Release();
}

sdk::ShaderProgram& SmokeLayer::ProgramFor(bool tableReady, int columns, int rows) {
  if (!tableReady || columns > kEmitterTileWidth || rows > kEmitterTileHeight ||
      tableProgramFailed_) {
    return program_;
  }
  if (!tableProgram_.IsReady()) {
    tableProgramFailed_ = !tableProgram_.Compile(tableVertexText_, fragmentText_);
    if (tableProgramFailed_) return program_;
  }
  return tableProgram_;
}

bool SmokeLayer::Draw(int width, int height, bool tableReady,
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

  const PuffGrid grid = PuffGridFor({width, height});
  sdk::ShaderProgram& program = ProgramFor(tableReady, grid.columns, grid.rows);
  ScopedPuffDrawState state(program.GetGLID(), vertexArray_);
  setUniforms(program);
  glUniform2i(program.Location("puffGrid"), grid.columns, grid.rows);
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, kGenerations * grid.columns * grid.rows);
  return true;
}

}  // namespace ruzudazerevo
