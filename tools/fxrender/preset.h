// Presets: a plug-in's parameter values saved as JSON, each under its
// parameter's name, so a preset still applies when the plug-in reorders or
// adds parameters:
//   {"plugin": "Dor Ruzudazerevo",
//    "parameters": {"Amount": 0.7, "Material": "Gas Fire", "Ground": true}}
// Option parameters are stored by label, booleans as true or false, ranges as
// numbers. fxview saves and loads them; fxrender --preset reads them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/fxrender/options.h"
#include "tools/fxrender/parameters.h"

namespace fxrender {

// The preset's values as settings, in the file's order, to be resolved
// against the plug-in's parameters like --set (their origin names the file).
// Nothing with a one-line reason when the file is missing or malformed.
std::optional<std::vector<ParameterSetting>> ReadPreset(const std::string& path,
                                                        std::string* error);

// Every parameter at its default, then the preset's values (none when
// presetPath is empty), then the settings; errors as ResolveValues gives them.
std::optional<std::vector<ParameterValue>> ResolveValuesWithPreset(
    const std::vector<Parameter>& parameters, const std::string& presetPath,
    const std::vector<ParameterSetting>& settings, std::string* error);

// Writes every parameter that has a value (text parameters have none).
bool WritePreset(const std::string& path, const std::string& pluginName,
                 const std::vector<Parameter>& parameters,
                 const std::vector<ParameterValue>& values, std::string* error);

}  // namespace fxrender
