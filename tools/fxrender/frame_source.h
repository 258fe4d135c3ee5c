// Where the input pictures come from: the built-in scene, a PNG still, a
// numbered PNG sequence or a video decoded by ffmpeg. Pictures are straight
// RGBA, top row first, all of one size.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "tools/hostkit/image.h"

namespace fxrender {

class FrameSource {
 public:
  virtual ~FrameSource() = default;
  virtual uint32_t Width() const = 0;
  virtual uint32_t Height() const = 0;
  // How many frames the input holds; nothing when it has no end.
  virtual std::optional<uint32_t> FrameCount() const = 0;
  // Frames are asked for in order. Past the end of a finite input, its last
  // frame is held.
  virtual bool Frame(uint32_t index, double seconds, hostkit::Image* picture,
                     std::string* error) = 0;
};

// path empty: the built-in scene at the requested size (640x360 by default).
// Missing or unreadable files fail here with a one-line reason.
std::unique_ptr<FrameSource> OpenFrameSource(const std::string& path, std::optional<uint32_t> width,
                                             std::optional<uint32_t> height, double fps,
                                             std::string* error);

}  // namespace fxrender
