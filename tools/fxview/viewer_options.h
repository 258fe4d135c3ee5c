// Command-line options of fxview. Without --seconds it runs until the window
// is closed; with it (the scripted mode) it plays that long, saves the
// screenshots asked for and exits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/fxrender/options.h"

namespace fxview {

struct ViewerOptions {
  bool help = false;
  std::string pluginPath;  // empty: the built plug-in
  std::string input;       // empty: the built-in scene
  std::string preset;
  std::vector<fxrender::ParameterSetting> settings;
  uint32_t width = 800;  // the view, which is the plug-in's viewport
  uint32_t height = 600;
  double fps = 30.0;  // the fixed step is 1/fps
  double bpm = 120.0;
  bool fixedStep = false;
  std::optional<double> seconds;
  std::string screenshot;        // the output, PNG with alpha
  std::string windowScreenshot;  // the whole window
};

// Nothing with a one-line error.
std::optional<ViewerOptions> ParseViewerOptions(const std::vector<std::string>& arguments,
                                                std::string* error);

const char* ViewerUsageText();

}  // namespace fxview
