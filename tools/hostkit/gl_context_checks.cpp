#include "tools/hostkit/gl_context_checks.h"

#include <GL/glew.h>

namespace hostkit {

// The context may have been made with a compatible newer version; anything
// below 4.1 cannot run the plug-in's shaders.
bool IsAtLeastGL41(std::string* error) {
  GLint major = 0;
  GLint minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  if (major > 4 || (major == 4 && minor >= 1)) return true;
  *error = "OpenGL " + std::to_string(major) + "." + std::to_string(minor) +
           " context is older than 4.1";
  return false;
}

// Under EGL, glewInit reports GLEW_ERROR_NO_GLX_DISPLAY after loading the core
// entry points anyway, so success is judged by the functions we need.
bool LoadGLEntryPoints(std::string* error) {
  glewExperimental = GL_TRUE;
  const GLenum result = glewInit();
  const bool loaded = glGenFramebuffers != nullptr && glCreateShader != nullptr &&
                      glGenQueries != nullptr && glGenVertexArrays != nullptr;
  if (loaded && (result == GLEW_OK || result == GLEW_ERROR_NO_GLX_DISPLAY)) return true;
  *error = std::string("GLEW could not load the OpenGL entry points: ") +
           reinterpret_cast<const char*>(glewGetErrorString(result));
  return false;
}

}  // namespace hostkit
