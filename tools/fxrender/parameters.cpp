/*
 * Reads a plug-in's parameters through the host into plain records, prints them as a table, and
 * turns textual settings into the floats to send back. ReadParameters comes first: ResolveValues
 * works from its vector and needs each index to equal the position in it. ResolveValues starts
 * from the defaults, then takes each setting through FindParameter and ValueOf, which picks the
 * parser by parameter type. The first bad setting ends the work with a message and no values.
 */
#include "tools/fxrender/parameters.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace fxrender {
namespace {

const char* TypeName(uint32_t type) {
  switch (type) {
    case ffgl::kTypeBoolean:
      return "boolean";
    case ffgl::kTypeStandard:
      return "range";
    case ffgl::kTypeOption:
      return "option";
    case ffgl::kTypeText:
      return "text";
    default:
      return "other";
  }
}

// At most six significant digits with trailing zeros dropped, so the float nearest 0.1 prints as
// 0.1 and not as 0.100000001.
std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

std::string Lowercase(std::string text) {
  // tolower is undefined for negative values other than EOF, so each char goes through unsigned
  // char first.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// A number the float parameter can hold (finite once narrowed).
std::optional<float> ParseFloat(const std::string& text) {
  const std::optional<double> number = ParseNumber(text);
  // 1e39 fits a double but becomes infinity as a float, so it is rejected. NaN is stopped here
  // too: both range comparisons in ValueOf are false for it and would let it through.
  if (!number || !std::isfinite(static_cast<float>(*number))) return std::nullopt;
  return static_cast<float>(*number);
}

std::string OptionLabels(const Parameter& parameter) {
  std::string labels;
  for (const ParameterOption& option : parameter.options) {
    labels += (labels.empty() ? "" : ", ") + ("\"" + option.label + "\"");
  }
  return labels;
}

// An option's default is shown by its label.
std::string DefaultText(const Parameter& parameter) {
  for (const ParameterOption& option : parameter.options) {
    // The comparison is exact, so a default that equals no option value is shown as a number, as
    // is the default of a parameter without options.
    if (option.value == parameter.defaultValue) return "\"" + option.label + "\"";
  }
  return Number(parameter.defaultValue);
}

std::string ParameterNames(const std::vector<Parameter>& parameters) {
  std::string names;
  for (const Parameter& parameter : parameters) {
    names += (names.empty() ? "" : ", ") + parameter.name;
  }
  return names;
}

// Case matters here, unlike for option labels. The first match in list order wins, and the result
// points into the given vector, so it holds only while that vector is unchanged.
const Parameter* FindParameter(const std::vector<Parameter>& parameters, const std::string& name) {
  for (const Parameter& parameter : parameters) {
    if (parameter.name == name || parameter.displayName == name) return &parameter;
  }
  return nullptr;
}

// An option is chosen by its label (exactly, else ignoring case) or by its
// position in the list.
std::optional<float> OptionValue(const Parameter& parameter, const std::string& text) {
  for (const ParameterOption& option : parameter.options) {
    if (option.label == text) return option.value;
  }
  // Runs after the whole exact pass, so that labels differing only in case can each still be
  // chosen.
  for (const ParameterOption& option : parameter.options) {
    if (Lowercase(option.label) == Lowercase(text)) return option.value;
  }
  const std::optional<float> position = ParseFloat(text);
  // Labels win over positions: with labels "2", "4" and "8", the text "2" gives the first option,
  // while "1" matches no label and gives the second by position. Three options accept positions 0
  // to 2; "3", "-1" and "1.5" fail. The bound also keeps the index valid when the list is empty.
  if (position && *position >= 0.0f && std::floor(*position) == *position &&
      *position < static_cast<float>(parameter.options.size())) {
    return parameter.options[static_cast<size_t>(*position)].value;
  }
  return std::nullopt;
}

std::optional<float> BooleanValue(const std::string& text) {
  const std::string lower = Lowercase(text);
  if (lower == "1" || lower == "true" || lower == "on" || lower == "yes") return 1.0f;
  if (lower == "0" || lower == "false" || lower == "off" || lower == "no") return 0.0f;
  return std::nullopt;
}

// Messages start with NAME=VALUE and leave out where the setting came from; ResolveValues puts
// that in front.
std::optional<float> ValueOf(const Parameter& parameter, const std::string& text,
                             std::string* error) {
  const std::string subject = parameter.name + "=" + text + ": ";
  switch (parameter.type) {
    case ffgl::kTypeOption: {
      const std::optional<float> value = OptionValue(parameter, text);
      if (!value) *error = subject + "not one of " + OptionLabels(parameter);
      return value;
    }
    case ffgl::kTypeBoolean: {
      const std::optional<float> value = BooleanValue(text);
      if (!value) *error = subject + "expected on or off (1 or 0)";
      return value;
    }
    case ffgl::kTypeText:
      *error = subject + "text parameters cannot be set from the command line";
      return std::nullopt;
    // Takes the range type and every type without a case of its own; both ends of the range are
    // accepted.
    default: {
      const std::string allowed =
          "a number from " + Number(parameter.range.min) + " to " + Number(parameter.range.max);
      const std::optional<float> value = ParseFloat(text);
      if (!value) {
        *error = subject + "not a number; expected " + allowed;
        return std::nullopt;
      }
      if (*value < parameter.range.min || *value > parameter.range.max) {
        *error = subject + "out of range; expected " + allowed;
        return std::nullopt;
      }
      return value;
    }
  }
}

}  // namespace

std::vector<Parameter> ReadParameters(const hostkit::FfglHost& host) {
  std::vector<Parameter> parameters;
  const uint32_t count = host.ParameterCount();
  for (uint32_t index = 0; index < count; ++index) {
    Parameter parameter;
    parameter.index = index;
    // The name is read before the display name because it is the fallback for it. A parameter at
    // index 3 that reports neither is listed as "#3" in both columns and can be set by that name.
    parameter.name = host.ParameterName(index).value_or("#" + std::to_string(index));
    parameter.displayName = host.ParameterDisplayName(index).value_or(parameter.name);
    parameter.type = host.ParameterType(index).value_or(ffgl::kTypeStandard);
    parameter.defaultValue = host.ParameterDefault(index).value_or(0.0f);
    parameter.range = host.ParameterRangeOf(index).value_or(hostkit::ParameterRange{0.0f, 1.0f});
    if (parameter.type == ffgl::kTypeOption) {
      const uint32_t elements = host.ParameterElementCount(index);
      for (uint32_t element = 0; element < elements; ++element) {
        // An element that reports no name or no value gets its position for either.
        parameter.options.push_back(
            {host.ParameterElementName(index, element).value_or(std::to_string(element)),
             host.ParameterElementValue(index, element).value_or(static_cast<float>(element))});
      }
    }
    parameters.push_back(std::move(parameter));
  }
  return parameters;
}

void PrintListing(const hostkit::FfglHost& host, const std::vector<Parameter>& parameters,
                  std::FILE* out) {
  const std::optional<hostkit::PluginInfo> info = host.Info();
  const std::optional<hostkit::PluginExtendedInfo> extended = host.ExtendedInfo();
  if (info) {
    std::fprintf(out, "Plug-in:     %s\n", info->name.c_str());
    std::fprintf(out, "Identifier:  %s\n", info->uniqueId.c_str());
    std::fprintf(out, "Type:        %s\n",
                 info->type == ffgl::kPluginTypeEffect ? "effect" : "source or mixer");
    std::fprintf(out, "FFGL API:    %u.%u\n", info->apiMajor, info->apiMinor);
  } else {
    std::fprintf(out, "Plug-in:     (no information record)\n");
  }
  if (extended) {
    std::fprintf(out, "Version:     %u.%u\n", extended->versionMajor, extended->versionMinor);
    std::fprintf(out, "Description: %s\n", extended->description.c_str());
    std::fprintf(out, "About:       %s\n", extended->about.c_str());
  }
  std::fprintf(out, "\nParameters (%zu):\n", parameters.size());
  std::fprintf(out, "%5s  %-16s %-16s %-8s %-17s %-12s %s\n", "index", "name", "display name",
               "type", "range", "default", "options");
  for (const Parameter& parameter : parameters) {
    // Other types leave the column blank, even those that ValueOf checks against their range.
    const std::string range =
        parameter.type == ffgl::kTypeStandard
            ? Number(parameter.range.min) + " .. " + Number(parameter.range.max)
            : "";
    std::fprintf(out, "%5u  %-16s %-16s %-8s %-17s %-12s %s\n", parameter.index,
                 parameter.name.c_str(), parameter.displayName.c_str(), TypeName(parameter.type),
                 range.c_str(), DefaultText(parameter).c_str(), OptionLabels(parameter).c_str());
  }
}

std::optional<std::vector<ParameterValue>> ResolveValues(
    const std::vector<Parameter>& parameters, const std::vector<ParameterSetting>& settings,
    std::string* error) {
  std::vector<ParameterValue> values;
  for (const Parameter& parameter : parameters) {
    values.push_back({parameter.index, parameter.defaultValue});
  }
  for (const ParameterSetting& setting : settings) {
    const Parameter* parameter = FindParameter(parameters, setting.name);
    if (parameter == nullptr) {
      *error = setting.origin + " " + setting.name + ": no such parameter; the plug-in has " +
               ParameterNames(parameters);
      return std::nullopt;
    }
    const std::optional<float> value = ValueOf(*parameter, setting.value, error);
    if (!value) {
      *error = setting.origin + " " + *error;
      return std::nullopt;
    }
    // The index serves as the position because ReadParameters numbers from 0 without gaps. A later
    // setting of the same parameter overwrites an earlier one.
    values[parameter->index].value = *value;
  }
  return values;
}

}  // namespace fxrender
