// Video files written by the ffmpeg program from raw RGBA frames on a pipe.
#pragma once

#include <cstdint>
#include <string>

#include "tools/fxrender/child_process.h"
#include "tools/hostkit/image.h"

namespace fxrender {

enum class VideoFormat {
  kMp4,  // H.264, opaque: frames arrive already laid over the background
  kMov,  // ProRes 4444 with straight alpha
  kGif,  // palette GIF, opaque like .mp4
};

class VideoEncoder {
 public:
  // path may be a temporary name: the container is named explicitly.
  bool Start(VideoFormat format, const std::string& path, uint32_t width, uint32_t height,
             double fps, std::string* error);
  bool WriteFrame(const hostkit::Image& frame, std::string* error);
  bool Finish(std::string* error);

 private:
  ChildProcess ffmpeg_;
};

}  // namespace fxrender
