// The host-facing description every plug-in object carries: its parameters in
// host order and the input counts and texture orientation it asks for.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "sdk/param.h"

class CFFGLPluginManager {
 public:
  virtual ~CFFGLPluginManager() = default;
  CFFGLPluginManager(const CFFGLPluginManager&) = delete;
  CFFGLPluginManager& operator=(const CFFGLPluginManager&) = delete;

  size_t GetNumParams() const { return params_.size(); }
  // Null for an index out of range.
  ffglqs::Param* GetParam(size_t index) const;
  // Null when no parameter has exactly this name.
  ffglqs::Param* FindParam(std::string_view name) const;
  // The named parameter's value, or the fallback when there is none.
  float ParamValueOr(std::string_view name, float fallback) const;
  const std::vector<std::shared_ptr<ffglqs::Param>>& Params() const { return params_; }

  int GetMinInputs() const { return minInputs_; }
  int GetMaxInputs() const { return maxInputs_; }
  bool WantsTopLeftTextureOrientation() const { return topLeftTextureOrientation_; }

 protected:
  CFFGLPluginManager() = default;
  void AppendParam(std::shared_ptr<ffglqs::Param> param);
  void SetMinInputs(int count) { minInputs_ = count; }
  void SetMaxInputs(int count) { maxInputs_ = count; }
  void SetTopLeftTextureOrientation(bool wanted) { topLeftTextureOrientation_ = wanted; }

 private:
  std::vector<std::shared_ptr<ffglqs::Param>> params_;
  int minInputs_ = 1;
  int maxInputs_ = 1;
  bool topLeftTextureOrientation_ = false;
};
