/*
 * Turns a text into a Background and works out the colour of each of its pixels, one fixed colour
 * or a checkerboard. ParseBackground tries the checkerboard words, then the named colours, then
 * six hex digits, and gives nullopt when none fits. Names must match exactly, so "Red" is refused.
 */
#include "tools/fxrender/background.h"

#include <cctype>
#include <cstdlib>

namespace fxrender {
namespace {

constexpr uint8_t kCheckerLight = 153;
constexpr uint8_t kCheckerDark = 102;

struct NamedColour {
  const char* name;
  uint8_t rgb[3];
};

constexpr NamedColour kNamedColours[] = {
    {"black", {0, 0, 0}},      {"white", {255, 255, 255}}, {"grey", {128, 128, 128}},
    {"gray", {128, 128, 128}}, {"red", {255, 0, 0}},       {"green", {0, 255, 0}},
    {"blue", {0, 0, 255}},
};

std::optional<Background> ParseHexColour(const std::string& text) {
  const std::string digits = !text.empty() && text[0] == '#' ? text.substr(1) : text;
  if (digits.size() != 6) return std::nullopt;
  // Checked up front because strtoul is laxer: it would read "+f" as 15 and stop quietly at a
  // wrong character.
  for (char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
  }
  Background background;
  background.checkerboard = false;
  for (int channel = 0; channel < 3; ++channel) {
    // Channel 1 takes the characters at 2 and 3: "#ff8000" gives 255, 128, 0.
    const std::string pair = digits.substr(static_cast<size_t>(channel) * 2, 2);
    background.rgb[channel] = static_cast<uint8_t>(std::strtoul(pair.c_str(), nullptr, 16));
  }
  return background;
}

}  // namespace

void Background::ColourAt(uint32_t x, uint32_t y, uint8_t out[3]) const {
  if (!checkerboard) {
    for (int channel = 0; channel < 3; ++channel) out[channel] = rgb[channel];
    return;
  }
  // The square at the origin is light (0 + 0), its right neighbour dark (1 + 0), and the one
  // diagonally below light again (1 + 1 = 2).
  const bool light = ((x / kCheckerSquare) + (y / kCheckerSquare)) % 2 == 0;
  for (int channel = 0; channel < 3; ++channel) out[channel] = light ? kCheckerLight : kCheckerDark;
}

std::optional<Background> ParseBackground(const std::string& text) {
  // Relies on a default Background being the checkerboard.
  if (text == "checker" || text == "checkerboard") return Background{};
  for (const NamedColour& colour : kNamedColours) {
    if (text == colour.name) {
      Background background;
      background.checkerboard = false;
      for (int channel = 0; channel < 3; ++channel) background.rgb[channel] = colour.rgb[channel];
      return background;
    }
  }
  return ParseHexColour(text);
}

}  // namespace fxrender
