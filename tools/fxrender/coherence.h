// --coherence: how much of one frame's smoke is still there on the next. The
// built-in scene is rendered under the demonstration clock at 30, 60 and 120
// frames per second, with Inertia 0 and 1; the smoke of a frame is its alpha
// above the same frame rendered with Amount 0, and the overlap of two frames'
// smoke is the sum of their per-pixel minimum over the sum of their maximum.
// It also counts the smoke that blinks: the share that goes from above 0.2 to
// below 0.02, or comes from below 0.02 to above 0.2, within 50 ms.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "tools/fxrender/options.h"

namespace fxrender {

// A span of the scene, in seconds.
struct Window {
  double firstSecond;
  double lastSecond;
};

// Median overlaps of the smoke of the frames in one window of the scene, and
// the mean shares of each frame's smoke that blink.
struct SmokeOverlaps {
  double nextFrame = 0.0;  // with the next frame
  double thirtieth = 0.0;  // with the frame 1/30 s later
  double vanishes = 0.0;   // of this frame's smoke, gone within 50 ms
  double appears = 0.0;    // of the smoke 50 ms later, not there now
};

// What of the smoke blinks between two frames: the share of `before` that
// goes from above 0.2 to below 0.02 in `after`, and the share of `after` that
// comes from below 0.02 in `before` to above 0.2. Each 0 without smoke.
struct SmokeBlinks {
  double vanishes = 0.0;
  double appears = 0.0;
};
SmokeBlinks BlinksBetween(const std::vector<float>& before, const std::vector<float>& after);

struct CoherenceRow {
  double fps = 0.0;
  float inertia = 0.0f;
  // Between 1/3 and 2/3 s, the figure's first steps; and, unless --from and
  // --to choose another, between 2 and 2.5 s, when every generation on
  // screen was born while the figure walked, so Inertia carries its puffs.
  SmokeOverlaps early;
  SmokeOverlaps late;
  // At 30 fps only, the mean over 1.5 .. 3 s of the share of the picture the
  // smoke covers (above 0.02), of its alpha over the whole picture, and of its
  // spread: the smoke-weighted standard deviation of its position, in picture
  // heights.
  double area = -1.0;
  double coverage = -1.0;
  double spread = -1.0;
};

// Smoke overlap, 0 .. 1; 1 when neither frame has any smoke.
double SmokeOverlap(const std::vector<float>& a, const std::vector<float>& b);

// Renders every row; false with a reason when the plug-in or the scene fails.
bool MeasureCoherence(const Options& options, std::vector<CoherenceRow>* rows, std::string* error);
void PrintCoherence(const std::vector<CoherenceRow>& rows, const Options& options, std::FILE* out);

}  // namespace fxrender
