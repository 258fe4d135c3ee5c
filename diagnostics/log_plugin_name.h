// The plug-in name the performance log writes: the name from the plug-in's
// information record, registered by the entry point when it makes the record.
// Until then (or in a program with no record) lines carry an empty name.
#pragma once

#include <string>
#include <string_view>

namespace diagnostics {

void SetLogPluginName(std::string_view name);
std::string LogPluginName();

}  // namespace diagnostics
