/*
 * Scans RGBA bytes in single passes to measure how far two pictures differ and how much of one is
 * visible.
 */
#include "tests/fxview/fxview_test_support.h"

#include <algorithm>
#include <cstdlib>

namespace fxviewtest {

int LargestDifference(const hostkit::Image& a, const hostkit::Image& b) {
  if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return 255;
  int largest = 0;
  for (size_t i = 0; i < a.rgba.size(); ++i) {
    largest = std::max(largest, std::abs(int{a.rgba[i]} - int{b.rgba[i]}));
  }
  return largest;
}

size_t VisiblePixels(const hostkit::Image& picture) {
  size_t visible = 0;
  for (size_t alpha = 3; alpha < picture.rgba.size(); alpha += 4) {
    // 26 is the lowest byte reaching a tenth of 255: 25 / 255 is 0.098, 26 / 255 is 0.102.
    if (picture.rgba[alpha] >= 26) ++visible;
  }
  return visible;
}

}  // namespace fxviewtest
