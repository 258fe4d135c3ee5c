// The contact sheet: up to twelve evenly spaced frames, four to a row, each
// laid over the background and reduced to at most 320 pixels wide.
#include <algorithm>
#include <cmath>

#include "tools/fxrender/compositing.h"
#include "tools/fxrender/frame_sink.h"
#include "tools/fxrender/pending_file.h"
#include "tools/hostkit/png_file.h"

namespace fxrender {
namespace {

// Twelve tiles of 320x180 make a sheet of 4 * 320 + 5 * 4 = 1300 by 3 * 180 + 4 * 4 = 556 pixels,
// as the gap also runs around the outside.
constexpr uint32_t kMaxTiles = 12;
constexpr uint32_t kColumns = 4;
constexpr uint32_t kMaxTileWidth = 320;
constexpr uint32_t kGap = 4;
constexpr uint8_t kGapGrey = 32;

// The constructor fixes the layout and the wanted frames, Write fills tiles in memory, and the PNG
// is written only in Finish. The settings need at least one frame and a width above 0, since the
// layout divides by both the column count and the width.
class ContactSheetSink : public FrameSink {
 public:
  ContactSheetSink(const SinkSettings& settings) : background_(settings.background) {
    tileCount_ = std::min(settings.frameCount, kMaxTiles);
    columns_ = std::min(tileCount_, kColumns);
    const uint32_t rows = (tileCount_ + columns_ - 1) / columns_;
    tileWidth_ = std::min(settings.width, kMaxTileWidth);
    // Keeps the picture's proportions, 1920x1080 becoming 320x180. A very flat picture, such as
    // 4000x4, would round to 0 and is held at one row.
    tileHeight_ = std::max<uint32_t>(
        1, static_cast<uint32_t>(
               std::lround(static_cast<double>(settings.height) * tileWidth_ / settings.width)));
    for (uint32_t tile = 0; tile < tileCount_; ++tile) {
      // Evenly spaced from the first frame to the last.
      wanted_.push_back(tileCount_ == 1 ? 0
                                        : static_cast<uint32_t>(std::lround(
                                              static_cast<double>(tile) *
                                              (settings.frameCount - 1) / (tileCount_ - 1))));
    }
    sheet_ = hostkit::Image(columns_ * tileWidth_ + (columns_ + 1) * kGap,
                            rows * tileHeight_ + (rows + 1) * kGap);
    // Paints the whole sheet opaque grey first; gaps, and places left over in the last row, simply
    // stay that way.
    for (size_t i = 0; i < sheet_.rgba.size(); i += 4) {
      sheet_.rgba[i] = sheet_.rgba[i + 1] = sheet_.rgba[i + 2] = kGapGrey;
      sheet_.rgba[i + 3] = 255;
    }
  }

  bool Open(const std::string& path, std::string* error) { return file_.Prepare(path, error); }

  bool Write(uint32_t index, const hostkit::Image& premultiplied, std::string*) override {
    for (uint32_t tile = 0; tile < tileCount_; ++tile) {
      // With 120 frames the wanted ones are 0, 11, 22 and so on to 119; other frames are ignored.
      if (wanted_[tile] == index) Place(tile, premultiplied);
    }
    return true;
  }

  bool Finish(std::string* error) override {
    // Commit runs only after the PNG has been written completely to the temporary path.
    return hostkit::WritePng(file_.TemporaryPath(), sheet_, error) && file_.Commit(error);
  }

  std::string Description() const override { return file_.FinalPath(); }

 private:
  void Place(uint32_t tile, const hostkit::Image& premultiplied) {
    // Flattening comes before the reduction, so checkerboard squares shrink along with the
    // picture.
    const hostkit::Image small =
        Resize(CompositeOver(premultiplied, background_), tileWidth_, tileHeight_);
    // Tile 5 is in column 1 of row 1: left is 4 + 324 = 328 and, for tiles 180 high, top is 4 +
    // 184 = 188.
    const uint32_t left = kGap + (tile % columns_) * (tileWidth_ + kGap);
    const uint32_t top = kGap + (tile / columns_) * (tileHeight_ + kGap);
    for (uint32_t y = 0; y < tileHeight_; ++y) {
      std::copy_n(small.Pixel(0, y), size_t{tileWidth_} * 4, sheet_.Pixel(left, top + y));
    }
  }

  Background background_;
  uint32_t tileCount_ = 0;
  uint32_t columns_ = 1;
  uint32_t tileWidth_ = 1;
  uint32_t tileHeight_ = 1;
  std::vector<uint32_t> wanted_;
  hostkit::Image sheet_;
  PendingFile file_;
};

}  // namespace

std::unique_ptr<FrameSink> OpenContactSheet(const std::string& path, const SinkSettings& settings,
                                            std::string* error) {
  auto sink = std::make_unique<ContactSheetSink>(settings);
  // The path is prepared before any frame arrives, so a failure here is reported before frames are
  // written to the sink.
  if (!sink->Open(path, error)) return nullptr;
  return sink;
}

}  // namespace fxrender
