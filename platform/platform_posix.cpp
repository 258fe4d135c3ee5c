// Linux and macOS side of the platform layer.
#include <dlfcn.h>

#include "platform/platform.h"

namespace platform {
namespace {

using GetCurrentContextFn = void* (*)();

// Looked up at run time so the plug-in links neither libEGL nor libGLX: a host
// has loaded whichever of them its context came from.
GetCurrentContextFn LookUp(const char* name) {
  return reinterpret_cast<GetCurrentContextFn>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

void* CurrentGLContext() {
  static const GetCurrentContextFn eglGetCurrent = LookUp("eglGetCurrentContext");
  static const GetCurrentContextFn glxGetCurrent = LookUp("glXGetCurrentContext");
  if (eglGetCurrent != nullptr) {
    if (void* context = eglGetCurrent()) return context;
  }
  if (glxGetCurrent != nullptr) return glxGetCurrent();
  return nullptr;
}

void WriteDebuggerOutput(std::string_view) {}

}  // namespace platform
