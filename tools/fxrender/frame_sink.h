// Where rendered frames go: PNG files, a video, a contact sheet. Frames
// arrive in order as the plug-in wrote them (premultiplied RGBA, top row
// first); nothing appears under its final name before Finish succeeds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tools/fxrender/background.h"
#include "tools/fxrender/options.h"
#include "tools/hostkit/image.h"

namespace fxrender {

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual bool Write(uint32_t index, const hostkit::Image& premultiplied, std::string* error) = 0;
  virtual bool Finish(std::string* error) = 0;
  // What the summary line names, e.g. the file or the sequence pattern.
  virtual std::string Description() const = 0;
};

struct SinkSettings {
  uint32_t width = 0;
  uint32_t height = 0;
  double fps = 30.0;
  uint32_t frameCount = 1;
  Background background;
};

// Each returns null with a one-line reason when the output cannot be opened.
std::unique_ptr<FrameSink> OpenOutput(OutputKind kind, const std::string& path,
                                      const SinkSettings& settings, std::string* error);
std::unique_ptr<FrameSink> OpenPngOutput(const std::string& path, uint32_t frameCount,
                                         std::string* error);
std::unique_ptr<FrameSink> OpenVideoOutput(OutputKind kind, const std::string& path,
                                           const SinkSettings& settings, std::string* error);
std::unique_ptr<FrameSink> OpenContactSheet(const std::string& path, const SinkSettings& settings,
                                            std::string* error);

}  // namespace fxrender
