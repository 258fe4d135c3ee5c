/*
 * Compares two float pictures channel by channel and, when they differ too much, saves PNG files
 * to look at. PicturesMatch drives this: MaxDifference reduces both pictures to one number, and
 * only if that exceeds the tolerance does WriteFailurePictures convert and save them and return
 * the text that ends the failure message. The comparison uses the premultiplied floats as they
 * are; straight 8-bit colour is made here only for the files. CountDifferentPixels stands apart
 * and measures how widespread a difference is, not how large.
 */
#include "tests/gl/picture_check.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>

#include "tools/hostkit/png_file.h"

namespace fxtest {
namespace {

// Differences are small next to the pictures; amplified so that one 8-bit
// step shows as a clearly visible grey.
constexpr float kDifferenceGain = 16.0f;

// Reads expected at the indices of actual, so both must hold equally many floats;
// WriteFailurePictures checks that before it calls.
hostkit::Image DifferencePicture(const hostkit::FloatImage& actual,
                                 const hostkit::FloatImage& expected) {
  hostkit::Image image(actual.width, actual.height);
  for (size_t i = 0; i < actual.rgba.size(); i += 4) {
    float largest = 0.0f;
    for (size_t c = 0; c < 4; ++c) {
      largest = std::max(largest, std::fabs(actual.rgba[i + c] - expected.rgba[i + c]));
    }
    // An infinite difference shows as white. Finite ones saturate at 1/16, so anything beyond
    // about 16 8-bit steps is white too.
    const float shown = std::isfinite(largest) ? std::min(1.0f, largest * kDifferenceGain) : 1.0f;
    // One 8-bit step is 1/255; times 16 and back to bytes it becomes grey 16.
    const auto grey = static_cast<uint8_t>(std::lround(shown * 255.0f));
    image.rgba[i] = image.rgba[i + 1] = image.rgba[i + 2] = grey;
    image.rgba[i + 3] = 255;
  }
  return image;
}

std::string WriteFailurePictures(const hostkit::FloatImage& actual,
                                 const hostkit::FloatImage& expected, const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(FX_TEST_OUTPUT_DIR) / "failures";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  // Letters and digits stay and the rest becomes '_', so a case name with spaces or slashes cannot
  // form a path of its own.
  std::string fileName = name;
  for (char& c : fileName) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  const std::filesystem::path base = folder / fileName;
  std::string error;
  // The && chain stops at the first failed write, so error still describes that one when the
  // message is built.
  bool written = hostkit::WritePng(base.string() + "_actual.png", ToStraight8(actual), &error) &&
                 hostkit::WritePng(base.string() + "_expected.png", ToStraight8(expected), &error);
  // Pictures of different sizes have no pixel-by-pixel difference, so only the first two files are
  // written.
  if (written && actual.rgba.size() == expected.rgba.size()) {
    written = hostkit::WritePng(base.string() + "_difference.png",
                                DifferencePicture(actual, expected), &error);
  }
  return written ? "pictures written to " + base.string() + "_*.png"
                 : "the failure pictures could not be written: " + error;
}

}  // namespace

float StraightChannel(const float* pixel, int channel) {
  // Below the cutoff the division would blow up rounding noise. Above it, 0.25 at alpha 0.5 gives
  // 0.5.
  return pixel[3] > 1e-4f ? pixel[channel] / pixel[3] : 0.0f;
}

hostkit::Image ToStraight8(const hostkit::FloatImage& picture) {
  hostkit::Image image(picture.width, picture.height);
  for (size_t i = 0; i < picture.rgba.size(); i += 4) {
    const float* p = &picture.rgba[i];
    const float alpha = std::clamp(p[3], 0.0f, 1.0f);
    for (int c = 0; c < 3; ++c) {
      // A premultiplied channel larger than its alpha gives a straight value above 1, which would
      // not fit the byte without the clamp.
      const float straight = std::clamp(StraightChannel(p, c), 0.0f, 1.0f);
      image.rgba[i + c] = static_cast<uint8_t>(std::lround(straight * 255.0f));
    }
    image.rgba[i + 3] = static_cast<uint8_t>(std::lround(alpha * 255.0f));
  }
  return image;
}

float MaxDifference(const hostkit::FloatImage& actual, const hostkit::FloatImage& expected) {
  if (actual.rgba.size() != expected.rgba.size()) return std::numeric_limits<float>::infinity();
  float largest = 0.0f;
  for (size_t i = 0; i < actual.rgba.size(); ++i) {
    const float difference = std::fabs(actual.rgba[i] - expected.rgba[i]);
    // A NaN on either side is a difference, never a match.
    largest = std::isnan(difference) ? std::numeric_limits<float>::infinity()
                                     : std::max(largest, difference);
  }
  return largest;
}

int CountDifferentPixels(const hostkit::FloatImage& actual, const hostkit::FloatImage& expected,
                         float tolerance) {
  if (actual.rgba.size() != expected.rgba.size()) {
    // The larger picture sets the count, at four floats a pixel.
    return static_cast<int>(std::max(actual.rgba.size(), expected.rgba.size()) / 4);
  }
  int count = 0;
  for (size_t i = 0; i < actual.rgba.size(); i += 4) {
    for (size_t c = 0; c < 4; ++c) {
      // A NaN on either side counts as different.
      if (!(std::fabs(actual.rgba[i + c] - expected.rgba[i + c]) <= tolerance)) {
        ++count;
        // Leaves the channel loop, so a pixel that differs in several channels counts once.
        break;
      }
    }
  }
  return count;
}

::testing::AssertionResult PicturesMatch(const hostkit::FloatImage& actual,
                                         const hostkit::FloatImage& expected, float tolerance,
                                         const std::string& name) {
  // Infinity, for unequal sizes or a NaN, exceeds any finite tolerance.
  const float largest = MaxDifference(actual, expected);
  if (largest <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "pictures " << actual.width << "x" << actual.height << " and " << expected.width << "x"
         << expected.height << " differ by up to " << largest << " (tolerance " << tolerance
         << "); " << WriteFailurePictures(actual, expected, name);
}

}  // namespace fxtest
