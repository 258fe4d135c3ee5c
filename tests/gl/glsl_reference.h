// GLSL's own functions and the framework's field formulas, worked out on the
// CPU in 32-bit floats as the shaders do, for tests that compare a read-back
// texel with what it should hold.
#pragma once

#include <algorithm>

namespace fxtest {

// GLSL's smoothstep.
inline float Smoothstep(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Where the motion field's eased moving subject settles for a mask and a
// motion history: the aim the mask pass eases it towards.
inline float MovingSubjectAim(float mask, float history) {
  return Smoothstep(0.5f, 0.8f, mask) * Smoothstep(0.25f, 0.45f, history);
}

}  // namespace fxtest
