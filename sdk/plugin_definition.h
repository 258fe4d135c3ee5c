// What a plug-in library says about itself. Each plug-in library defines
// GetPluginDefinition() once; the entry point answers the host from it.
#pragma once

#include <cstdint>
#include <memory>

#include "sdk/plugin.h"

namespace sdk {

struct PluginDefinition {
  uint32_t apiMajorVersion;
  uint32_t apiMinorVersion;
  const char* identifier;  // four characters
  const char* name;        // up to sixteen characters
  uint32_t type;
  uint32_t majorVersion;
  uint32_t minorVersion;
  const char* description;
  const char* about;
  std::unique_ptr<CFFGLPlugin> (*factory)();
};

const PluginDefinition& GetPluginDefinition();

}  // namespace sdk
