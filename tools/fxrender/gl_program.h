// A shader program of the host's own (the plain copy, fxview's view), built
// from a vertex and a fragment text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fxrender {

// Needs the GL context current. 0 with the compiler's or linker's reason.
uint32_t BuildProgram(std::string_view vertexText, std::string_view fragmentText,
                      std::string* error);

}  // namespace fxrender
