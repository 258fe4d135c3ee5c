/*
 * Looks parameters up in one vector whose order gives the host's indices; returned pointers are
 * borrowed.
 */
#include "sdk/plugin_manager.h"

ffglqs::Param* CFFGLPluginManager::GetParam(size_t index) const {
  return index < params_.size() ? params_[index].get() : nullptr;
}

ffglqs::Param* CFFGLPluginManager::FindParam(std::string_view name) const {
  for (const auto& param : params_) {
    // With duplicate names, the first one added wins.
    if (param->GetName() == name) return param.get();
  }
  return nullptr;
}

float CFFGLPluginManager::ParamValueOr(std::string_view name, float fallback) const {
  const ffglqs::Param* param = FindParam(name);
  return param != nullptr ? param->GetValue() : fallback;
}

void CFFGLPluginManager::AppendParam(std::shared_ptr<ffglqs::Param> param) {
  // Null is dropped, so FindParam can dereference entries unchecked.
  if (param) params_.push_back(std::move(param));
}
