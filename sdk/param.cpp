/*
 * Holds host parameters as floats and keeps what the host sends within each parameter's limits.
 * SetValueFromHost drops values that are not finite, passes the rest through Legalise and stores
 * the result: a range clamps, an option also rounds to a whole label index.
 */
#include "sdk/param.h"

#include <algorithm>
#include <cmath>

namespace ffglqs {

Param::Param(std::string name, uint32_t type, float defaultValue)
    : name_(std::move(name)),
      displayName_(name_),
      type_(type),
      default_(defaultValue),
      value_(defaultValue) {}

bool Param::SetValueFromHost(float value) {
  // NaN would slip through std::clamp unchanged, as its comparisons are all false. A refused value
  // leaves the old one in place.
  if (!std::isfinite(value)) return false;
  value_ = Legalise(value);
  return true;
}

std::shared_ptr<ParamRange> ParamRange::Create(std::string name, float defaultValue, float minimum,
                                               float maximum) {
  return std::shared_ptr<ParamRange>(
      new ParamRange(std::move(name), defaultValue, minimum, maximum));
}

ParamRange::ParamRange(std::string name, float defaultValue, float minimum, float maximum)
    : Param(std::move(name), ffgl::kTypeStandard, defaultValue),
      minimum_(minimum),
      maximum_(maximum) {}

// std::clamp requires minimum_ not to exceed maximum_.
float ParamRange::Legalise(float value) const { return std::clamp(value, minimum_, maximum_); }

std::shared_ptr<ParamOption> ParamOption::Create(std::string name, std::vector<std::string> labels,
                                                 int defaultIndex) {
  return std::shared_ptr<ParamOption>(
      new ParamOption(std::move(name), std::move(labels), defaultIndex));
}

namespace {
// With 3 labels, index 2 stays 2, while 3 and -1 both become 0.
float ValidIndex(int index, size_t count) {
  return (index >= 0 && static_cast<size_t>(index) < count) ? static_cast<float>(index) : 0.0f;
}
}  // namespace

// The base is initialised before labels_, so the size is read before the labels are moved away.
ParamOption::ParamOption(std::string name, std::vector<std::string> labels, int defaultIndex)
    : Param(std::move(name), ffgl::kTypeOption, ValidIndex(defaultIndex, labels.size())),
      labels_(std::move(labels)) {}

float ParamOption::GetMaximum() const {
  // On an empty list size() - 1 would wrap to a huge unsigned number.
  return labels_.empty() ? 0.0f : static_cast<float>(labels_.size() - 1);
}

float ParamOption::Legalise(float value) const {
  // With 3 labels, 1.5 rounds to 2 and 7 is clamped to 2.
  return std::clamp(std::round(value), 0.0f, GetMaximum());
}

}  // namespace ffglqs
