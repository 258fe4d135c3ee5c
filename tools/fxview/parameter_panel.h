// The plug-in's parameters as controls, made from what the plug-in reports:
// a range is a slider (Ctrl+click or double-click to type a value), an
// option a list of its labels, a boolean a checkbox. Each row has a button
// that puts the parameter back to its default.
#pragma once

#include <vector>

#include "tools/fxrender/parameters.h"

namespace fxview {

// Draws one row per parameter from layout::kFirstParameterRow on; values are
// indexed like the parameters. True when a value changed.
bool DrawParameterRows(const std::vector<fxrender::Parameter>& parameters,
                       std::vector<fxrender::ParameterValue>& values);

// Every value back to its parameter's default.
void ResetAll(const std::vector<fxrender::Parameter>& parameters,
              std::vector<fxrender::ParameterValue>& values);

}  // namespace fxview
