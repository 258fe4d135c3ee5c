// Windows side of the platform layer.
#include <windows.h>

#include <string>

#include "platform/platform.h"

namespace platform {

void* CurrentGLContext() { return reinterpret_cast<void*>(wglGetCurrentContext()); }

void WriteDebuggerOutput(std::string_view message) {
  const std::string text(message);
  OutputDebugStringA(text.c_str());
}

}  // namespace platform
