/*
 * Turns a preset file into settings, and a set of parameter values into a preset file. Reading
 * reduces each JSON value to text, so that preset entries and the caller's own settings go through
 * the same ResolveValues call. Writing goes the other way and picks a boolean, a label or a short
 * number by the parameter's type. Failures come back through the error string.
 */
#include "tools/fxrender/preset.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tools/fxrender/pending_file.h"

namespace fxrender {
namespace {

using nlohmann::ordered_json;

// Enough digits that a float read back is the float written.
std::string ExactNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

// Null, arrays and objects give nothing, which ReadPreset reports as an error under the
// parameter's name.
std::optional<std::string> SettingText(const ordered_json& value) {
  if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
  if (value.is_number()) return ExactNumber(value.get<double>());
  if (value.is_string()) return value.get<std::string>();
  return std::nullopt;
}

// The shortest decimal that reads back as the same float, so a preset says
// 0.9 rather than the float's exact 0.899999976.
double ShortestDecimal(float value) {
  // Stops at the first digit count that strtof maps back to the same float: 0.7f passes with one
  // digit, as "0.7".
  for (int digits = 1; digits < 9; ++digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value) return std::strtod(text, nullptr);
  }
  // No shorter text matched. Widening a float to double is exact, so nothing is lost here.
  return static_cast<double>(value);
}

ordered_json PresetValue(const Parameter& parameter, float value) {
  switch (parameter.type) {
    case ffgl::kTypeBoolean:
      return value >= 0.5f;
    case ffgl::kTypeOption:
      // The label is stored only on an exact match; a value between options is kept as a number.
      for (const ParameterOption& option : parameter.options) {
        if (option.value == value) return option.label;
      }
      return ShortestDecimal(value);
    default:
      return ShortestDecimal(value);
  }
}

}  // namespace

std::optional<std::vector<ParameterSetting>> ReadPreset(const std::string& path,
                                                        std::string* error) {
  std::ifstream file(path);
  if (!file) {
    *error = "preset " + path + ": cannot be read";
    return std::nullopt;
  }
  // The last argument turns exceptions off, so malformed text gives a discarded value that the
  // next test catches.
  const ordered_json preset = ordered_json::parse(file, nullptr, false);
  if (preset.is_discarded() || !preset.is_object() || !preset.contains("parameters") ||
      !preset["parameters"].is_object()) {
    *error = "preset " + path + ": not a preset (expected JSON with a \"parameters\" object)";
    return std::nullopt;
  }
  std::vector<ParameterSetting> settings;
  for (const auto& [name, value] : preset["parameters"].items()) {
    const std::optional<std::string> text = SettingText(value);
    if (!text) {
      *error = "preset " + path + ": " + name + " is not a number, a label or true/false";
      return std::nullopt;
    }
    settings.push_back({name, *text, "preset " + path + ":"});
  }
  return settings;
}

std::optional<std::vector<ParameterValue>> ResolveValuesWithPreset(
    const std::vector<Parameter>& parameters, const std::string& presetPath,
    const std::vector<ParameterSetting>& settings, std::string* error) {
  std::vector<ParameterSetting> all;
  if (!presetPath.empty()) {
    std::optional<std::vector<ParameterSetting>> preset = ReadPreset(presetPath, error);
    if (!preset) return std::nullopt;
    all = std::move(*preset);
  }
  // The caller's settings go after the preset's, so they come later in the list when both name the
  // same parameter.
  all.insert(all.end(), settings.begin(), settings.end());
  return ResolveValues(parameters, all, error);
}

bool WritePreset(const std::string& path, const std::string& pluginName,
                 const std::vector<Parameter>& parameters,
                 const std::vector<ParameterValue>& values, std::string* error) {
  ordered_json preset;
  preset["plugin"] = pluginName;
  ordered_json& byName = preset["parameters"];
  // Without this an empty value list would write null, which ReadPreset rejects because it is not
  // an object.
  byName = ordered_json::object();
  for (const ParameterValue& value : values) {
    if (value.index >= parameters.size()) continue;
    const Parameter& parameter = parameters[value.index];
    if (parameter.type == ffgl::kTypeText) continue;
    byName[parameter.name] = PresetValue(parameter, value.value);
  }
  PendingFile file;
  if (!file.Prepare(path, error)) return false;
  {
    // The stream lives in its own scope so that it is flushed and closed before Commit runs.
    std::ofstream out(file.TemporaryPath());
    out << preset.dump(2) << "\n";
    if (!out) {
      *error = "preset " + path + ": cannot be written";
      return false;
    }
  }
  return file.Commit(error);
}

}  // namespace fxrender
