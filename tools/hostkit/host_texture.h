// A 2D texture owned by the host, handed to the plug-in as its input. The
// picture sits at the texture's origin; an allocated size larger than the
// picture leaves a transparent-black margin, as some hosts do.
#pragma once

#include <cstdint>

#include "tools/hostkit/ffgl_host.h"
#include "tools/hostkit/image.h"

namespace hostkit {

class HostTexture {
 public:
  HostTexture() = default;
  HostTexture(const HostTexture&) = delete;
  HostTexture& operator=(const HostTexture&) = delete;
  HostTexture(HostTexture&& other) noexcept;
  HostTexture& operator=(HostTexture&& other) noexcept;
  ~HostTexture() = default;  // no GL call: the owner calls Release()

  // An allocated size of 0 means the picture's own size.
  static HostTexture CreateRGBA8(const Image& picture, uint32_t allocatedWidth = 0,
                                 uint32_t allocatedHeight = 0);
  static HostTexture CreateRGBAFloat(const FloatImage& picture, uint32_t allocatedWidth = 0,
                                     uint32_t allocatedHeight = 0);
  // Half-float storage, as hosts often hand over their float pictures.
  static HostTexture CreateRGBAHalf(const FloatImage& picture, uint32_t allocatedWidth = 0,
                                    uint32_t allocatedHeight = 0);

  // Replaces the picture; it must have the size the texture was made with.
  // A float picture may go into a texture of any format, a float one keeping
  // what it holds, NaN and infinity included.
  void Update(const Image& picture);
  void Update(const FloatImage& picture);

  InputTexture AsInput() const;
  uint32_t Id() const { return id_; }
  void Release();

 private:
  template <typename Picture>
  static HostTexture Create(const Picture& picture, uint32_t internalFormat, uint32_t pixelType,
                            uint32_t allocatedWidth, uint32_t allocatedHeight);
  template <typename Picture>
  void UpdateWith(const Picture& picture, uint32_t pixelType);

  uint32_t id_ = 0;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint32_t allocatedWidth_ = 0;
  uint32_t allocatedHeight_ = 0;
};

}  // namespace hostkit
