// A framebuffer owned by the host, the target the plug-in draws into: one
// colour texture (RGBA8, or RGBA32F for tests that need exact values), no
// depth.
#pragma once

#include <cstdint>
#include <string>

#include "tools/hostkit/image.h"

namespace hostkit {

class HostFramebuffer {
 public:
  enum class Format { kRGBA8, kRGBA32F };

  HostFramebuffer() = default;
  HostFramebuffer(const HostFramebuffer&) = delete;
  HostFramebuffer& operator=(const HostFramebuffer&) = delete;
  HostFramebuffer(HostFramebuffer&& other) noexcept;
  HostFramebuffer& operator=(HostFramebuffer&& other) noexcept;
  ~HostFramebuffer() = default;  // no GL call: the owner calls Release()

  // Returns an empty object (Fbo() == 0) with a reason when incomplete.
  static HostFramebuffer Create(uint32_t width, uint32_t height, Format format, std::string* error);

  void Clear(float r, float g, float b, float a) const;
  // Pixels top row first; 8-bit read-back is meant for RGBA8 targets.
  Image Read() const;
  FloatImage ReadFloat() const;

  uint32_t Fbo() const { return fbo_; }
  uint32_t Texture() const { return texture_; }
  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  void Release();

 private:
  uint32_t fbo_ = 0;
  uint32_t texture_ = 0;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
};

}  // namespace hostkit
