// What every headless context does once it is current, whichever window
// system made it: make sure it can run the plug-in and load the entry points.
#pragma once

#include <string>

namespace hostkit {

// True when the current context is OpenGL 4.1 or newer; otherwise false with
// the version found.
bool IsAtLeastGL41(std::string* error);

// Loads the GL entry points through GLEW for the current context; false with
// GLEW's reason when the functions a host and the plug-in need are missing.
bool LoadGLEntryPoints(std::string* error);

}  // namespace hostkit
