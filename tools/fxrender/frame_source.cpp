/*
 * Turns the input path into a FrameSource. OpenFrameSource tests the path in a fixed order: empty,
 * numbered pattern, character device, missing file, single PNG, and otherwise video. The scene,
 * still and sequence sources defined here fix their size when they are built, while cameras and
 * video files go to OpenVideoSource. The requested width and height reach only the scene; a
 * failure returns null.
 */
#include "tools/fxrender/frame_source.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "tools/fxrender/frame_pattern.h"
#include "tools/fxrender/scene.h"
#include "tools/fxrender/video_decoder.h"
#include "tools/hostkit/png_file.h"

namespace fxrender {
namespace {

constexpr uint32_t kSceneWidth = 640;
constexpr uint32_t kSceneHeight = 360;
// ffmpeg's convention: a sequence may start at any of the first few numbers.
constexpr int kLastFirstFrameNumber = 4;

class SceneSource : public FrameSource {
 public:
  SceneSource(uint32_t width, uint32_t height) : width_(width), height_(height) {}
  uint32_t Width() const override { return width_; }
  uint32_t Height() const override { return height_; }
  // The scene has no length of its own, so the number of frames has to come from the options or a
  // default.
  std::optional<uint32_t> FrameCount() const override { return std::nullopt; }
  bool Frame(uint32_t, double seconds, hostkit::Image* picture, std::string*) override {
    *picture = RenderScene(seconds, width_, height_);
    return true;
  }

 private:
  uint32_t width_;
  uint32_t height_;
};

class StillSource : public FrameSource {
 public:
  explicit StillSource(hostkit::Image picture) : picture_(std::move(picture)) {}
  uint32_t Width() const override { return picture_.width; }
  uint32_t Height() const override { return picture_.height; }
  std::optional<uint32_t> FrameCount() const override { return std::nullopt; }
  bool Frame(uint32_t, double, hostkit::Image* picture, std::string*) override {
    *picture = picture_;
    return true;
  }

 private:
  hostkit::Image picture_;
};

// Reads one file per call and holds only the latest picture, so a long sequence does not fill
// memory.
class SequenceSource : public FrameSource {
 public:
  SequenceSource(std::vector<std::string> files, hostkit::Image first)
      : files_(std::move(files)), width_(first.width), height_(first.height) {
    // Moved in the body, after the initialisers have read the width and height from first.
    last_ = std::move(first);
  }
  uint32_t Width() const override { return width_; }
  uint32_t Height() const override { return height_; }
  std::optional<uint32_t> FrameCount() const override {
    return static_cast<uint32_t>(files_.size());
  }
  bool Frame(uint32_t index, double, hostkit::Image* picture, std::string* error) override {
    // Index 0 was read when the source was opened. An index past the end reads nothing and repeats
    // last_: with 3 files asked for in order, frame 5 shows the third file.
    if (index > 0 && index < files_.size()) {
      std::optional<hostkit::Image> loaded = hostkit::ReadPng(files_[index], error);
      if (!loaded) return false;
      if (loaded->width != width_ || loaded->height != height_) {
        *error = files_[index] + " is " + std::to_string(loaded->width) + "x" +
                 std::to_string(loaded->height) + ", unlike the sequence's first frame (" +
                 std::to_string(width_) + "x" + std::to_string(height_) + ")";
        return false;
      }
      last_ = std::move(*loaded);
    }
    *picture = last_;
    return true;
  }

 private:
  std::vector<std::string> files_;
  uint32_t width_;
  uint32_t height_;
  hostkit::Image last_;
};

// The pattern has been checked to hold exactly one %d-style field.
std::vector<std::string> FindSequence(const std::string& pattern) {
  std::vector<std::string> files;
  // Tries 0 to 4 as the starting number and keeps the first run found, which ends at the first
  // gap. With 1, 2 and 4 on disk, starting at 0 finds nothing, starting at 1 gives two files, and
  // file 4 is left out.
  for (int first = 0; first <= kLastFirstFrameNumber && files.empty(); ++first) {
    for (int number = first; std::filesystem::exists(NumberedPath(pattern, number)); ++number) {
      files.push_back(NumberedPath(pattern, number));
    }
  }
  return files;
}

bool IsPng(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".png";
}

}  // namespace

std::unique_ptr<FrameSource> OpenFrameSource(const std::string& path, std::optional<uint32_t> width,
                                             std::optional<uint32_t> height, double fps,
                                             std::string* error) {
  if (path.empty()) {
    return std::make_unique<SceneSource>(width.value_or(kSceneWidth),
                                         height.value_or(kSceneHeight));
  }
  // Comes before the file checks, because a pattern does not itself name a file on disk.
  if (HasFrameNumber(path)) {
    if (!IsPng(path)) {
      *error = "--input " + path + ": numbered sequences must be PNG files";
      return nullptr;
    }
    std::vector<std::string> files = FindSequence(path);
    if (files.empty()) {
      *error = "--input " + path + ": no files of this sequence found (numbering from 0 to " +
               std::to_string(kLastFirstFrameNumber) + ")";
      return nullptr;
    }
    // Reading the first file here reports an unreadable one at opening and gives the source its
    // size.
    std::optional<hostkit::Image> first = hostkit::ReadPng(files.front(), error);
    if (!first) return nullptr;
    return std::make_unique<SequenceSource>(std::move(files), std::move(*first));
  }
  // With an error code these checks return false instead of throwing, so a path that cannot be
  // examined ends at the "no such file" message.
  std::error_code status;
  // Cameras are character devices.
  if (std::filesystem::is_character_file(path, status)) {
    return OpenVideoSource(path, fps, /*camera=*/true, error);
  }
  if (!std::filesystem::is_regular_file(path, status)) {
    *error = "--input " + path + ": no such file";
    return nullptr;
  }
  if (IsPng(path)) {
    std::optional<hostkit::Image> still = hostkit::ReadPng(path, error);
    if (!still) return nullptr;
    return std::make_unique<StillSource>(std::move(*still));
  }
  return OpenVideoSource(path, fps, /*camera=*/false, error);
}

}  // namespace fxrender
