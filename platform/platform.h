// The few things that differ between operating systems. Everything else in the
// plug-in is portable and reaches the system only through these functions.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Identifies the GL rendering context current on the calling thread (the WGL
// context on Windows, the EGL context or else the GLX context elsewhere);
// null when no context is current.
void* CurrentGLContext();

// Writes a message to the debugger's output (OutputDebugString on Windows);
// nothing elsewhere, where standard output already carries the message.
void WriteDebuggerOutput(std::string_view message);

// Loads the OpenGL entry points once per process. The first call decides; a
// failure is remembered and every later call fails too.
bool LoadGLEntryPoints();

}  // namespace platform
