// Easing and decay factors are given per frame at 60 frames per second and
// raised to 60 x dt, so a factor keeps the same effect per second at any
// frame rate.
#pragma once

#include <algorithm>
#include <cmath>

namespace fields {

// factor^(60 dt); a factor below 0 counts as 0.
inline float PerFrameFactor(float factorAt60, float frameInterval) {
  return std::pow(std::max(0.0f, factorAt60), 60.0f * frameInterval);
}

// The fraction of a small change a stabiliser follows per frame:
// 1 - (0.9 Edge_Smooth)^(60 dt).
inline float StabiliserAmin(float edgeSmooth, float frameInterval) {
  return 1.0f - PerFrameFactor(0.9f * edgeSmooth, frameInterval);
}

// How much of a motion trail survives a frame; Motion_Decay is kept within
// 0 .. 0.999 so a trail always fades.
inline float TrailDecay(float motionDecay, float frameInterval) {
  return PerFrameFactor(std::clamp(motionDecay, 0.0f, 0.999f), frameInterval);
}

// How much of the eased moving subject (the motion field's alpha) stays per
// frame: a time constant of 0.25 s, exp(-1 / 15) at 60 fps, so a puff gated by
// it fades out or in over about half a second however the mask jumps.
inline float MovingSubjectKeep(float frameInterval) {
  return PerFrameFactor(0.93550699f, frameInterval);
}

}  // namespace fields
