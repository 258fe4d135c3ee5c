#include "tools/fxrender/gl_program.h"

#include <GL/glew.h>

#include "sdk/gl_helpers.h"

namespace fxrender {

uint32_t BuildProgram(std::string_view vertexText, std::string_view fragmentText,
                      std::string* error) {
  std::string stageError;
  const GLuint vertex = sdk::CompileShaderStage(GL_VERTEX_SHADER, vertexText, &stageError);
  const GLuint fragment = sdk::CompileShaderStage(GL_FRAGMENT_SHADER, fragmentText, &stageError);
  if (vertex == 0 || fragment == 0) {
    *error = "a host shader does not compile: " + stageError;
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    *error = "a host program does not link";
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace fxrender
