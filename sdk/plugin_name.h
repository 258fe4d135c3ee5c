// The name from the plug-in's information record, registered by the entry
// point when it makes an instance, for whatever reports under that name (the
// performance log's lines). Until then, or in a program with no record, it
// is empty.
#pragma once

#include <string>
#include <string_view>

namespace sdk {

void SetPluginName(std::string_view name);
std::string PluginName();

}  // namespace sdk
