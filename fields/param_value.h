// A parameter's current value by name, or a fallback for effects without it.
#pragma once

#include <string_view>

#include "sdk/plugin_manager.h"

namespace fx {

inline float ParamValueOr(const CFFGLPluginManager& params, std::string_view name, float fallback) {
  const ffglqs::Param* param = params.FindParam(name);
  return param != nullptr ? param->GetValue() : fallback;
}

}  // namespace fx
