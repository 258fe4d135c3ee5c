// Picture comparisons for GL tests. A failed comparison leaves the actual
// picture, the expected one and an amplified difference as PNG files under the
// build tree's test output, and the failure message names them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tools/hostkit/image.h"

namespace fxtest {

// Channel `channel` of a premultiplied pixel as straight colour (0 where the
// pixel is transparent).
float StraightChannel(const float* pixel, int channel);

// A premultiplied picture as straight 8-bit RGBA, as PNG files store it.
hostkit::Image ToStraight8(const hostkit::FloatImage& picture);

// The largest difference of any channel of any pixel; infinite when the
// sizes differ.
float MaxDifference(const hostkit::FloatImage& actual, const hostkit::FloatImage& expected);

// How many pixels differ by more than `tolerance` in any channel; every pixel
// when the sizes differ.
int CountDifferentPixels(const hostkit::FloatImage& actual, const hostkit::FloatImage& expected,
                         float tolerance);

// Succeeds when no channel of any pixel differs by more than `tolerance`. On
// failure the three pictures go to <test output>/failures/<name>_{actual,
// expected,difference}.png; `name` should tell the case apart.
::testing::AssertionResult PicturesMatch(const hostkit::FloatImage& actual,
                                         const hostkit::FloatImage& expected, float tolerance,
                                         const std::string& name);

}  // namespace fxtest
