// The options an effect sets in its constructor; fixed from then on.
#pragma once

#include <string>
#include <vector>

#include "fields/frame_sizes.h"
#include "framework/pre_region.h"
#include "framework/program_variants.h"

namespace fx {

struct FXOptions {
  bool motionField = false;
  bool motionReveal = false;    // set by the build step
  bool genericInertia = false;  // set by the build step
  bool brandKit = false;

  bool pre = false;
  float preScale = 0.5f;
  double prePixelBudget = 1036800.0;
  fields::Size fixedPreSize;  // any positive width selects it
  // For a fixed-size table: the rectangles that change from frame to frame.
  PreLiveRegion preLiveRegion;

  bool state = false;
  float stateScale = 1.0f;
  int stateIterations = 1;

  int historyFrames = 0;  // 0 to 4
  float historyScale = 0.5f;
  float historyInterval = 0.1f;

  int defaultDebrisMaterial = 0;  // set by the build step
  // The parameter that sets the history interval; empty for historyInterval.
  std::string historyParameter;  // set by the build step

  // Parameters whose feature the effect's code skips at one value; the main
  // pass draws with variants compiled without it (framework/program_variants.h).
  std::vector<FeatureSwitch> effectSwitches;
  std::string preSource;    // assembled by the build step when pre is on
  std::string stateSource;  // assembled by the build step when state is on
};

}  // namespace fx
