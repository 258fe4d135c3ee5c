/*
 * Checks a path for its one frame-number field, then lets snprintf fill it in.
 */
#include "tools/fxrender/frame_pattern.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace fxrender {

bool HasFrameNumber(const std::string& path) {
  const size_t percent = path.find('%');
  if (percent == std::string::npos) return false;
  size_t at = percent + 1;
  while (at < path.size() && at - percent <= 2 &&
         std::isdigit(static_cast<unsigned char>(path[at]))) {
    ++at;
  }
  return at < path.size() && path[at] == 'd' && path.find('%', at) == std::string::npos;
}

std::string NumberedPath(const std::string& pattern, int number) {
  // The 128 spare characters leave room for padding: the widest field HasFrameNumber accepts,
  // %99d, prints 99 characters.
  std::vector<char> buffer(pattern.size() + 128);
  std::snprintf(buffer.data(), buffer.size(), pattern.c_str(), number);
  return buffer.data();
}

}  // namespace fxrender
