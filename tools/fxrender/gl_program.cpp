/*
 * Compiles two shader texts into a GL program and draws three vertices with it; each draw goes
 * Use, uniforms through Location, then DrawTriangle, which unbinds the program, so the next draw
 * starts with Use again.
 */
#include "tools/fxrender/gl_program.h"

#include <GL/glew.h>

#include "sdk/gl_helpers.h"

namespace fxrender {

bool HostProgram::Create(std::string_view vertexText, std::string_view fragmentText,
                         std::string* error) {
  std::string stageError;
  const GLuint vertex = sdk::CompileShaderStage(GL_VERTEX_SHADER, vertexText, &stageError);
  const GLuint fragment = sdk::CompileShaderStage(GL_FRAGMENT_SHADER, fragmentText, &stageError);
  if (vertex == 0 || fragment == 0) {
    *error = "a host shader does not compile: " + stageError;
    // GL ignores a delete of shader 0, so this holds whichever stage failed.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, fragment);
  glLinkProgram(program_);
  // An attached shader lives on until its program is deleted, so these handles can go right after
  // linking.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    *error = "a host program does not link";
    Release();
    return false;
  }
  glGenVertexArrays(1, &vertexArray_);
  return true;
}

int HostProgram::Location(const char* uniform) const {
  return glGetUniformLocation(program_, uniform);
}

void HostProgram::Use() const { glUseProgram(program_); }

void HostProgram::DrawTriangle() const {
  glBindVertexArray(vertexArray_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glUseProgram(0);
}

void HostProgram::Release() {
  if (program_ != 0) glDeleteProgram(program_);
  if (vertexArray_ != 0) glDeleteVertexArrays(1, &vertexArray_);
  // Zeroed ids turn a second Release into a no-op.
  program_ = 0;
  vertexArray_ = 0;
}

}  // namespace fxrender
