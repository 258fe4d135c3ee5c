// A typed client over an FFGL 2.x plug-in's plugMain: each operation packs its
// arguments the way the wire format wants and unpacks the answer. Raw calls
// stay available for tests that send deliberately bad input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/ffgl_abi.h"

namespace hostkit {

struct PluginInfo {
  uint32_t apiMajor = 0;
  uint32_t apiMinor = 0;
  std::string uniqueId;  // up to 4 characters
  std::string name;      // up to 16 characters
  uint32_t type = 0;
};

struct PluginExtendedInfo {
  uint32_t versionMajor = 0;
  uint32_t versionMinor = 0;
  std::string description;
  std::string about;
};

struct ParameterRange {
  float min = 0.0f;
  float max = 1.0f;
};

// One input picture as the plug-in sees it: a texture whose allocated size
// may be larger than the picture it holds.
struct InputTexture {
  uint32_t handle = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t allocatedWidth = 0;
  uint32_t allocatedHeight = 0;
};

class FfglHost {
 public:
  explicit FfglHost(ffgl::PlugMainFn plugMain) : plugMain_(plugMain) {}

  ffgl::FFMixed Call(uint32_t code, ffgl::FFMixed input, void* instance = nullptr) const;

  // Library-wide queries; null or empty results mean the plug-in refused.
  std::optional<PluginInfo> Info() const;
  std::optional<PluginExtendedInfo> ExtendedInfo() const;
  uint32_t Capability(ffgl::Capability capability) const;
  bool Initialise() const;
  bool Deinitialise() const;
  bool SetHostInfo(const char* name, const char* version) const;

  // Parameter queries; a count of 0 also covers a refusal.
  uint32_t ParameterCount() const;
  std::optional<std::string> ParameterName(uint32_t index) const;
  std::optional<std::string> ParameterDisplayName(uint32_t index) const;
  std::optional<uint32_t> ParameterType(uint32_t index) const;
  std::optional<float> ParameterDefault(uint32_t index) const;
  std::optional<ParameterRange> ParameterRangeOf(uint32_t index) const;
  uint32_t ParameterElementCount(uint32_t index) const;
  std::optional<std::string> ParameterElementName(uint32_t index, uint32_t element) const;
  std::optional<float> ParameterElementValue(uint32_t index, uint32_t element) const;

  // Instances: Instantiate returns null when the plug-in refuses.
  void* Instantiate(const ffgl::Viewport& viewport) const;
  bool Deinstantiate(void* instance) const;
  bool SetParameter(void* instance, uint32_t index, float value) const;
  std::optional<float> GetParameter(void* instance, uint32_t index) const;
  bool SetTime(void* instance, double seconds) const;
  bool SetBeatInfo(void* instance, float bpm, float barPhase) const;
  bool Resize(void* instance, const ffgl::Viewport& viewport) const;
  // Draws into hostFbo; returns the plug-in's result code.
  uint32_t ProcessOpenGL(void* instance, const std::vector<InputTexture>& inputs,
                         uint32_t hostFbo) const;

 private:
  ffgl::FFMixed CallWith(uint32_t code, void* input, void* instance = nullptr) const {
    return Call(code, ffgl::MixedFromPointer(input), instance);
  }
  bool Succeeds(uint32_t code, void* input, void* instance) const {
    return CallWith(code, input, instance).UIntValue == ffgl::kSuccess;
  }

  ffgl::PlugMainFn plugMain_;
};

}  // namespace hostkit
