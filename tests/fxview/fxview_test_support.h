// What the fxview tests share: the programs' paths, pictures compared, and
// the plug-in's visible pixels counted.
#pragma once

#include <cstddef>
#include <string>

#include "tools/hostkit/image.h"

namespace fxviewtest {

const std::string kFxview = FXVIEW_PATH;
const std::string kPlugin = FX_PLUGIN_PATH;
const std::string kTestPlugins = FX_TEST_PLUGIN_DIR;
const std::string kPresets = FX_PRESET_DIR;
// Both programs draw the shader clock from the host time they send.
const std::string kDemoClock = "FX_DEMO_CLOCK=";

// The largest difference of any channel of any pixel; pictures of unequal
// sizes differ by 255.
int LargestDifference(const hostkit::Image& a, const hostkit::Image& b);

// Pixels the effect drew with at least a tenth of full alpha.
size_t VisiblePixels(const hostkit::Image& picture);

}  // namespace fxviewtest
