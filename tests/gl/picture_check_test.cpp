// The picture comparison used by the GL tests: a mismatch fails and leaves the
// three pictures where the message says; a NaN never passes for a match.
#include "tests/gl/picture_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

// Fills all four channels, alpha included, of a picture three pixels wide and two high.
hostkit::FloatImage Grey(float value) {
  hostkit::FloatImage picture(3, 2);
  for (float& channel : picture.rgba) channel = value;
  return picture;
}

TEST(PictureCheck, MatchWithinToleranceWritesNothing) {
  const std::string name = "picture_check_match";
  const std::filesystem::path actual =
      std::filesystem::path(FX_TEST_OUTPUT_DIR) / "failures" / (name + "_actual.png");
  // A file left by an earlier run would otherwise fail the check that nothing was written.
  std::filesystem::remove(actual);
  // The channels differ by about 0.002, inside the tolerance of 0.003.
  EXPECT_TRUE(fxtest::PicturesMatch(Grey(0.5f), Grey(0.502f), 0.003f, name));
  EXPECT_FALSE(std::filesystem::exists(actual));
}

TEST(PictureCheck, MismatchFailsAndLeavesThePictures) {
  // The spaces are deliberate input: the files and the message must carry underscores instead.
  const std::string name = "picture check mismatch";
  const std::filesystem::path folder = std::filesystem::path(FX_TEST_OUTPUT_DIR) / "failures";
  // Old files go first, so finding them afterwards proves that this run wrote them.
  for (const char* kind : {"_actual.png", "_expected.png", "_difference.png"}) {
    std::filesystem::remove(folder / ("picture_check_mismatch" + std::string(kind)));
  }
  hostkit::FloatImage actual = Grey(0.5f);
  // One channel of one pixel is off by 0.1 against a tolerance of about 0.004, which is enough to
  // fail the whole picture.
  actual.Pixel(1, 1)[2] = 0.6f;
  const ::testing::AssertionResult result =
      fxtest::PicturesMatch(actual, Grey(0.5f), 1.0f / 255.0f, name);
  ASSERT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("picture_check_mismatch_*.png"), std::string::npos)
      << result.message();
  for (const char* kind : {"_actual.png", "_expected.png", "_difference.png"}) {
    EXPECT_TRUE(std::filesystem::exists(folder / ("picture_check_mismatch" + std::string(kind))))
        << kind;
  }
}

TEST(PictureCheck, NaNAndSizeMismatchNeverMatch) {
  hostkit::FloatImage withNaN = Grey(0.5f);
  withNaN.Pixel(0, 0)[0] = std::nanf("");
  // A tolerance of 1 would accept these greys at any ordinary difference, so only the NaN can
  // cause the failure.
  EXPECT_FALSE(fxtest::PicturesMatch(withNaN, Grey(0.5f), 1.0f, "picture_check_nan"));
  // Four pixels against six: the size alone must decide.
  EXPECT_FALSE(
      fxtest::PicturesMatch(hostkit::FloatImage(2, 2), Grey(0.0f), 1.0f, "picture_check_size"));
}

}  // namespace
