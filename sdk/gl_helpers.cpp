/*
 * Wraps the GL calls for making a texture and compiling a shader stage, both of which return a GL
 * name the caller must delete.
 */
#include "sdk/gl_helpers.h"

#include "sdk/scoped_bindings.h"

namespace sdk {

GLuint CreateSampledTexture(GLsizei width, GLsizei height, GLenum internalFormat, GLenum format,
                            GLenum type, const void* pixels, GLenum filter) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  ScopedRestored2DTextureBinding binding(texture);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format, type,
               pixels);
  // Only level 0 is uploaded, and GL's default minifying filter reads mipmaps, which would leave
  // the texture incomplete; `filter` must therefore be GL_NEAREST or GL_LINEAR.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

const char* ShaderStageName(GLenum stage) {
  switch (stage) {
    case GL_VERTEX_SHADER:
      return "Vertex";
    case GL_GEOMETRY_SHADER:
      return "Geometry";
    default:
      return "Fragment";
  }
}

GLuint CompileShaderStage(GLenum stage, std::string_view text, std::string* error) {
  const GLuint shader = glCreateShader(stage);
  const GLchar* source = text.data();
  // The length is passed explicitly because a string_view need not end in a null character.
  const GLint length = static_cast<GLint>(text.size());
  glShaderSource(shader, 1, &source, &length);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_TRUE) return shader;
  GLint logLength = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
  // At least one zero byte, so that log.data() is a valid empty string when the driver reports no
  // log.
  std::vector<char> log(static_cast<size_t>(logLength > 0 ? logLength : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  if (error != nullptr)
    *error = std::string(ShaderStageName(stage)) + " Shader error: " + log.data();
  // Deleted only after the log is read, since the log belongs to the shader object.
  glDeleteShader(shader);
  return 0;
}

}  // namespace sdk
