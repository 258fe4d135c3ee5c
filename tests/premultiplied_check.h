// Whether a host's float picture is valid premultiplied colour: every channel
// finite, alpha in 0..1 and no colour channel below 0 or above alpha, each
// within `slack` (float rounding of colour x alpha).
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "tools/hostkit/image.h"

namespace fxtest {

// The first pixel that is not, described; empty when all are.
inline std::string FirstInvalidPremultiplied(const hostkit::FloatImage& picture, float slack) {
  for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
    const float* p = &picture.rgba[i];
    bool valid = std::isfinite(p[3]) && p[3] >= -slack && p[3] <= 1.0f + slack;
    for (int c = 0; c < 3; ++c) {
      valid = valid && std::isfinite(p[c]) && p[c] >= -slack && p[c] <= p[3] + slack;
    }
    if (!valid) {
      char text[160];
      std::snprintf(text, sizeof text,
                    "pixel %zu of a %u x %u picture is (%g, %g, %g, %g), not valid premultiplied",
                    i / 4, picture.width, picture.height, p[0], p[1], p[2], p[3]);
      return text;
    }
  }
  return "";
}

}  // namespace fxtest
