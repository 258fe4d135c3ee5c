/*
 * Reads video by running two programs: ffprobe for the size and length, then ffmpeg, which sends
 * raw RGBA frames down a pipe. OpenVideoSource probes first because the pipe carries no frame
 * boundaries, and the probed size decides how many bytes make one frame. Once the pipe runs dry
 * the last frame is repeated.
 */
#include "tools/fxrender/video_decoder.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "tools/fxrender/child_process.h"

namespace fxrender {
namespace {

struct VideoFacts {
  uint32_t width = 0;
  uint32_t height = 0;
  double seconds = 0.0;
};

// What ffmpeg and ffprobe are told before the input: a camera is read through
// Video4Linux, which they do not pick by themselves.
std::vector<std::string> InputFormat(bool camera) {
  return camera ? std::vector<std::string>{"-f", "v4l2"} : std::vector<std::string>{};
}

std::vector<std::string> Joined(std::vector<std::string> first,
                                const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

bool ProbeVideo(const std::string& path, bool camera, VideoFacts* facts, std::string* error) {
  std::string output;
  if (!RunAndCapture(
          Joined(Joined({"ffprobe", "-v", "error"}, InputFormat(camera)),
                 {"-select_streams", "v:0", "-show_entries", "stream=width,height:format=duration",
                  "-of", "default=noprint_wrappers=1", path}),
          &output, error)) {
    // A message containing "not found" is kept as it is; other failures are replaced by one that
    // names the input. The test depends on the wording RunAndCapture uses.
    if (error->find("not found") == std::string::npos) {
      *error = "--input " + path + ": not a readable video (ffprobe could not open it)";
    }
    return false;
  }
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    // Each useful line has the form "width=1920"; lines without an equals sign are skipped.
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    if (key == "width")
      facts->width = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    if (key == "height")
      facts->height = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    if (key == "duration") facts->seconds = std::strtod(value.c_str(), nullptr);
  }
  // A missing or unreadable size is still 0 here. The upper limit keeps one frame within 1 GiB
  // (16384 x 16384 x 4 bytes).
  if (facts->width == 0 || facts->height == 0 || facts->width > 16384 || facts->height > 16384) {
    *error = "--input " + path + ": no video stream found";
    return false;
  }
  return true;
}

// Frames come strictly in pipe order: Frame ignores the number and time it is given, so callers
// must ask for each frame once and in sequence.
class VideoSource : public FrameSource {
 public:
  // A camera has no end.
  VideoSource(const VideoFacts& facts, double fps, bool camera)
      : facts_(facts),
        frameCount_(camera ? std::nullopt
                           : std::optional<uint32_t>(static_cast<uint32_t>(
                                 std::max(1.0, std::round(facts.seconds * fps))))) {}

  bool Start(const std::string& path, double fps, bool camera, std::string* error) {
    char rate[32];
    std::snprintf(rate, sizeof rate, "fps=%.6g", fps);
    // The fps filter repeats or drops frames to reach the render's rate, so each read is one
    // output frame. In the command below, -noautorotate keeps ffmpeg from swapping width and
    // height, which would no longer fit the probed size.
    return decoder_.Start(
        Joined(Joined({"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-noautorotate"},
                      InputFormat(camera)),
               {"-i", path, "-vf", rate, "-f", "rawvideo", "-pix_fmt", "rgba", "-"}),
        ChildProcess::Pipe::kFromChild, error);
  }

  uint32_t Width() const override { return facts_.width; }
  uint32_t Height() const override { return facts_.height; }
  std::optional<uint32_t> FrameCount() const override { return frameCount_; }

  bool Frame(uint32_t, double, hostkit::Image* picture, std::string* error) override {
    // A fresh buffer for each read, so a frame cut short by the end of the stream never overwrites
    // last_.
    hostkit::Image next(facts_.width, facts_.height);
    if (!ended_ && decoder_.ReadExactly(next.rgba.data(), next.rgba.size())) {
      last_ = std::move(next);
    } else if (!ended_) {
      // Set once and never cleared, so the pipe is not read again after a short read.
      ended_ = true;
      // Still empty only if no whole frame ever arrived, so there is nothing to repeat.
      if (last_.rgba.empty()) {
        *error = "ffmpeg decoded no frame";
        return false;
      }
    }
    *picture = last_;
    return true;
  }

 private:
  VideoFacts facts_;
  // 2.5 s at 30 fps gives 75; a length that rounds to 0 frames counts as 1.
  std::optional<uint32_t> frameCount_;
  ChildProcess decoder_;
  hostkit::Image last_;
  bool ended_ = false;
};

}  // namespace

std::unique_ptr<FrameSource> OpenVideoSource(const std::string& path, double fps, bool camera,
                                             std::string* error) {
  VideoFacts facts;
  if (!ProbeVideo(path, camera, &facts, error)) return nullptr;
  auto source = std::make_unique<VideoSource>(facts, fps, camera);
  if (!source->Start(path, fps, camera, error)) return nullptr;
  return source;
}

}  // namespace fxrender
