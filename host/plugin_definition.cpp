// This library's plug-in: Dor Ruzudazerevo, an FFGL 2.1 effect.
#include "sdk/plugin_definition.h"

#include "effects/ruzudazerevo/dode_ruzudazerevo.h"

namespace sdk {

const PluginDefinition& GetPluginDefinition() {
  static const PluginDefinition definition{
      2,
      1,
      "ZU03",
      "Dor Ruzudazerevo",
      ffgl::kPluginTypeEffect,
      1,
      0,
      "",
      "",
      []() -> std::unique_ptr<CFFGLPlugin> { return std::make_unique<DODE_Ruzudazerevo>(); }};
  return definition;
}

}  // namespace sdk
