// Host parameters of a plug-in: a float range or a list of options. The value
// is what the host set, in the parameter's own units (an option's value is its
// element index); it is also the float uniform of the same name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdk/ffgl_abi.h"

namespace ffglqs {

class Param {
 public:
  virtual ~Param() = default;
  Param(const Param&) = delete;
  Param& operator=(const Param&) = delete;

  const std::string& GetName() const { return name_; }
  const std::string& GetDisplayName() const { return displayName_; }
  void SetDisplayName(std::string displayName) { displayName_ = std::move(displayName); }
  uint32_t GetType() const { return type_; }
  float GetValue() const { return value_; }
  float GetDefault() const { return default_; }
  virtual float GetMinimum() const = 0;
  virtual float GetMaximum() const = 0;

  // Takes a value from the host. A value that is not a finite number is
  // refused (the old one stays); anything else is brought into the
  // parameter's domain.
  bool SetValueFromHost(float value);
  void ResetToDefault() { value_ = default_; }

 protected:
  Param(std::string name, uint32_t type, float defaultValue);
  virtual float Legalise(float value) const = 0;

 private:
  std::string name_;
  std::string displayName_;
  uint32_t type_;
  float default_;
  float value_;
};

class ParamRange final : public Param {
 public:
  static std::shared_ptr<ParamRange> Create(std::string name, float defaultValue, float minimum,
                                            float maximum);
  float GetMinimum() const override { return minimum_; }
  float GetMaximum() const override { return maximum_; }

 private:
  ParamRange(std::string name, float defaultValue, float minimum, float maximum);
  float Legalise(float value) const override;
  float minimum_;
  float maximum_;
};

class ParamOption final : public Param {
 public:
  // An out-of-list default index becomes 0.
  static std::shared_ptr<ParamOption> Create(std::string name, std::vector<std::string> labels,
                                             int defaultIndex);
  float GetMinimum() const override { return 0.0f; }
  float GetMaximum() const override;
  const std::vector<std::string>& GetLabels() const { return labels_; }

 private:
  ParamOption(std::string name, std::vector<std::string> labels, int defaultIndex);
  float Legalise(float value) const override;
  std::vector<std::string> labels_;
};

}  // namespace ffglqs
