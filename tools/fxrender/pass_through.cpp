#include "tools/fxrender/pass_through.h"

#include <GL/glew.h>

#include <string_view>
#include <vector>

#include "fxrender_glsl.h"
#include "sdk/gl_helpers.h"

namespace fxrender {
bool PassThrough::Create(std::string* error) {
  std::string stageError;
  const GLuint vertex =
      sdk::CompileShaderStage(GL_VERTEX_SHADER, fxrender_glsl::copy_vert_glsl, &stageError);
  const GLuint fragment =
      sdk::CompileShaderStage(GL_FRAGMENT_SHADER, fxrender_glsl::copy_frag_glsl, &stageError);
  if (vertex == 0 || fragment == 0) {
    *error = "the copy shader does not compile: " + stageError;
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, fragment);
  glLinkProgram(program_);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    *error = "the copy program does not link";
    Release();
    return false;
  }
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
