/*
 * Formats a parameter's current value into a string the plug-in object keeps, so the returned
 * pointer holds until the next call on that object.
 */
#include "sdk/plugin.h"

#include <cmath>
#include <cstdio>

const char* CFFGLPlugin::ParameterDisplayText(size_t index) {
  const ffglqs::Param* param = GetParam(index);
  displayText_.clear();
  // A bad index gives null, which kGetParameterDisplay answers with failure.
  if (param == nullptr) return nullptr;
  if (param->GetType() == ffgl::kTypeOption) {
    const auto& labels = static_cast<const ffglqs::ParamOption*>(param)->GetLabels();
    const auto selected = static_cast<size_t>(std::lround(param->GetValue()));
    if (selected < labels.size()) displayText_ = labels[selected];
  } else {
    char text[32];
    // Three significant digits: 0.12345 is shown as 0.123.
    std::snprintf(text, sizeof text, "%.3g", static_cast<double>(param->GetValue()));
    displayText_ = text;
  }
  return displayText_.c_str();
}
