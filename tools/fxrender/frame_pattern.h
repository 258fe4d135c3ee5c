// Numbered file names like "frame_%04d.png": one printf-style frame number.
#pragma once

#include <string>

namespace fxrender {

// True when the path holds exactly one '%', followed by at most two digits
// and a 'd'.
bool HasFrameNumber(const std::string& path);
// Only for paths that HasFrameNumber accepts.
std::string NumberedPath(const std::string& pattern, int number);

}  // namespace fxrender
