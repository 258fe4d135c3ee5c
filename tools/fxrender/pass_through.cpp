#include "tools/fxrender/pass_through.h"

#include <GL/glew.h>

#include <string_view>
#include <vector>

#include "fxrender_glsl.h"

namespace fxrender {
namespace {

GLuint CompileStage(GLenum stage, std::string_view text, std::string* error) {
  const GLuint shader = glCreateShader(stage);
  const GLchar* source = text.data();
  const GLint length = static_cast<GLint>(text.size());
  glShaderSource(shader, 1, &source, &length);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_TRUE) return shader;
  std::vector<GLchar> log(4096);
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  *error = std::string("the copy shader does not compile: ") + log.data();
  glDeleteShader(shader);
  return 0;
}

}  // namespace

bool PassThrough::Create(std::string* error) {
  const GLuint vertex = CompileStage(GL_VERTEX_SHADER, fxrender_glsl::copy_vert_glsl, error);
  const GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, fxrender_glsl::copy_frag_glsl, error);
  if (vertex == 0 || fragment == 0) {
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
