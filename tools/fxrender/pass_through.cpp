#include "tools/fxrender/pass_through.h"

#include <GL/glew.h>

#include "fxrender_glsl.h"
#include "tools/fxrender/gl_program.h"

namespace fxrender {
bool PassThrough::Create(std::string* error) {
  program_ = BuildProgram(fxrender_glsl::copy_vert_glsl, fxrender_glsl::copy_frag_glsl, error);
  if (program_ == 0) return false;
  inputLocation_ = glGetUniformLocation(program_, "inputTexture");
  maxUvLocation_ = glGetUniformLocation(program_, "maxUV");
  glGenVertexArrays(1, &vertexArray_);
  return true;
}

void PassThrough::Draw(const hostkit::InputTexture& input, uint32_t fbo, uint32_t width,
                       uint32_t height) const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
  glUseProgram(program_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, input.handle);
  glUniform1i(inputLocation_, 0);
  glUniform2f(maxUvLocation_,
              static_cast<float>(input.width) / static_cast<float>(input.allocatedWidth),
              static_cast<float>(input.height) / static_cast<float>(input.allocatedHeight));
  glBindVertexArray(vertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
}

void PassThrough::Release() {
  if (program_ != 0) glDeleteProgram(program_);
  if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
  program_ = 0;
  vertexArray_ = 0;
}

}  // namespace fxrender
