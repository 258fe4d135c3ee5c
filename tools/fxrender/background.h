// What a picture with transparency is laid over when the output format has
// no alpha: a plain colour or a grey checkerboard.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fxrender {

struct Background {
  static constexpr uint32_t kCheckerSquare = 16;  // pixels

  bool checkerboard = true;
  uint8_t rgb[3] = {0, 0, 0};

  // The background's colour at a pixel.
  void ColourAt(uint32_t x, uint32_t y, uint8_t out[3]) const;
};

// Accepts "checker", "checkerboard", a colour name (black, white, grey, gray,
// red, green, blue) or a hexadecimal colour "#RRGGBB" / "RRGGBB".
std::optional<Background> ParseBackground(const std::string& text);

}  // namespace fxrender
