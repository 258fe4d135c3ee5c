// GL entry-point loading through GLEW, once per process.
#include <GL/glew.h>

#include <mutex>

#include "platform/platform.h"

namespace platform {
namespace {

// glewInit answers GLEW_ERROR_NO_GLX_DISPLAY under an EGL context although it
// has loaded the core entry points through the GL dispatch library; the
// functions below are the ones the plug-in cannot do without.
bool CoreEntryPointsPresent() {
  return glCreateShader != nullptr && glCreateProgram != nullptr && glGenFramebuffers != nullptr &&
         glGenVertexArrays != nullptr && glUniform1f != nullptr && glActiveTexture != nullptr &&
         glGenQueries != nullptr && glBlitFramebuffer != nullptr;
}

bool LoadOnce() {
  glewExperimental = GL_TRUE;
  const GLenum result = glewInit();
  if (result != GLEW_OK && result != GLEW_ERROR_NO_GLX_DISPLAY) return false;
  return CoreEntryPointsPresent();
}

}  // namespace

bool LoadGLEntryPoints() {
  static std::once_flag once;
  static bool loaded = false;
  std::call_once(once, [] { loaded = LoadOnce(); });
  return loaded;
}

}  // namespace platform
