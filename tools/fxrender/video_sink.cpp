// Video outputs. .mov keeps alpha (stored straight); .mp4 and .gif cannot,
// so their frames are laid over the background first.
#include "tools/fxrender/compositing.h"
#include "tools/fxrender/frame_sink.h"
#include "tools/fxrender/pending_file.h"
#include "tools/fxrender/video_encoder.h"

namespace fxrender {
namespace {

class VideoSink : public FrameSink {
 public:
  VideoSink(VideoFormat format, const Background& background)
      : format_(format), background_(background) {}

  bool Open(const std::string& path, const SinkSettings& settings, std::string* error) {
    return file_.Prepare(path, error) &&
           encoder_.Start(format_, file_.TemporaryPath(), settings.width, settings.height,
                          settings.fps, error);
  }

  bool Write(uint32_t, const hostkit::Image& premultiplied, std::string* error) override {
    return encoder_.WriteFrame(format_ == VideoFormat::kMov
                                   ? Unpremultiply(premultiplied)
                                   : CompositeOver(premultiplied, background_),
                               error);
  }

  bool Finish(std::string* error) override { return encoder_.Finish(error) && file_.Commit(error); }

  std::string Description() const override { return file_.FinalPath(); }

 private:
  VideoFormat format_;
  Background background_;
  // Declared before the encoder so that on failure ffmpeg has exited before
  // the temporary file is removed.
  PendingFile file_;
  VideoEncoder encoder_;
};

VideoFormat FormatOf(OutputKind kind) {
  switch (kind) {
    case OutputKind::kMov:
      return VideoFormat::kMov;
    case OutputKind::kGif:
      return VideoFormat::kGif;
    default:
      return VideoFormat::kMp4;
  }
}

}  // namespace

std::unique_ptr<FrameSink> OpenVideoOutput(OutputKind kind, const std::string& path,
                                           const SinkSettings& settings, std::string* error) {
  auto sink = std::make_unique<VideoSink>(FormatOf(kind), settings.background);
  if (!sink->Open(path, settings, error)) return nullptr;
  return sink;
}

}  // namespace fxrender
