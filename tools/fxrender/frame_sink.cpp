/*
 * Picks the opener by output kind: PNG kinds share one, video kinds another. kNone returns null
 * and leaves error untouched, so null alone does not mean a failure.
 */
#include "tools/fxrender/frame_sink.h"

namespace fxrender {

std::unique_ptr<FrameSink> OpenOutput(OutputKind kind, const std::string& path,
                                      const SinkSettings& settings, std::string* error) {
  switch (kind) {
    case OutputKind::kNone:
      return nullptr;
    case OutputKind::kPngSingle:
    case OutputKind::kPngSequence:
      return OpenPngOutput(path, settings.frameCount, error);
    case OutputKind::kMp4:
    case OutputKind::kMov:
    case OutputKind::kGif:
      return OpenVideoOutput(kind, path, settings, error);
  }
  return nullptr;
}

}  // namespace fxrender
