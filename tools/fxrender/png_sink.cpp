// PNG outputs: one still, or a numbered sequence. PNG keeps alpha, so frames
// are stored with straight alpha as image files expect.
#include <vector>

#include "tools/fxrender/compositing.h"
#include "tools/fxrender/frame_pattern.h"
#include "tools/fxrender/frame_sink.h"
#include "tools/fxrender/pending_file.h"
#include "tools/hostkit/png_file.h"

namespace fxrender {
namespace {

// Write stores each frame under its temporary name and Finish renames them all, so no frame
// appears under its final name while rendering goes on.
class PngSink : public FrameSink {
 public:
  explicit PngSink(std::string pattern) : pattern_(std::move(pattern)) {}

  bool Write(uint32_t index, const hostkit::Image& premultiplied, std::string* error) override {
    const std::string path =
        HasFrameNumber(pattern_) ? NumberedPath(pattern_, static_cast<int>(index)) : pattern_;
    PendingFile file;
    // On failure the local PendingFile goes out of scope and removes whatever was written.
    if (!file.Prepare(path, error) ||
        !hostkit::WritePng(file.TemporaryPath(), Unpremultiply(premultiplied), error)) {
      return false;
    }
    // Moving keeps the temporary file alive past this call; the emptied local object has nothing
    // left to remove.
    files_.push_back(std::move(file));
    return true;
  }

  bool Finish(std::string* error) override {
    for (PendingFile& file : files_) {
      // Stops at the first failed rename: frames already renamed stay, and the others are removed
      // with the sink.
      if (!file.Commit(error)) return false;
    }
    return true;
  }

  std::string Description() const override { return pattern_; }

 private:
  std::string pattern_;
  std::vector<PendingFile> files_;
};

}  // namespace

std::unique_ptr<FrameSink> OpenPngOutput(const std::string& path, uint32_t frameCount,
                                         std::string* error) {
  // Without a number in the name, every frame would go to the same path.
  if (!HasFrameNumber(path) && frameCount > 1) {
    *error = "--out " + path + " holds one frame but " + std::to_string(frameCount) +
             " are rendered; use a numbered name like frame_%04d.png or --frames 1";
    return nullptr;
  }
  return std::make_unique<PngSink>(path);
}

}  // namespace fxrender
