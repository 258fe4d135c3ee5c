// Video files as input, decoded by the ffmpeg program to RGBA frames at the
// render's frame rate (alpha kept where the file has it); or a camera device
// (Video4Linux, such as /dev/video0), which has no end.
#pragma once

#include <memory>
#include <string>

#include "tools/fxrender/frame_source.h"

namespace fxrender {

std::unique_ptr<FrameSource> OpenVideoSource(const std::string& path, double fps, bool camera,
                                             std::string* error);

}  // namespace fxrender
