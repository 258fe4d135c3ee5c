// The plug-in's parameters as the host sees them, the --list table, and
// --set NAME=VALUE resolved to a parameter index and the value to send.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "tools/fxrender/options.h"
#include "tools/hostkit/ffgl_host.h"

namespace fxrender {

struct ParameterOption {
  std::string label;
  float value = 0.0f;
};

struct Parameter {
  uint32_t index = 0;
  std::string name;
  std::string displayName;
  uint32_t type = 0;
  float defaultValue = 0.0f;
  hostkit::ParameterRange range;
  std::vector<ParameterOption> options;  // option parameters only
};

struct ParameterValue {
  uint32_t index = 0;
  float value = 0.0f;
};

std::vector<Parameter> ReadParameters(const hostkit::FfglHost& host);

void PrintListing(const hostkit::FfglHost& host, const std::vector<Parameter>& parameters,
                  std::FILE* out);

// Every parameter at its default, overridden by the settings in order. An
// unknown name, an unknown option label, a value that is not a number or lies
// outside the range is an error naming the parameter and what it accepts.
std::optional<std::vector<ParameterValue>> ResolveValues(
    const std::vector<Parameter>& parameters, const std::vector<ParameterSetting>& settings,
    std::string* error);

}  // namespace fxrender
