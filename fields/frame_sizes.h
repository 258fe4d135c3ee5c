// The sizes and factors a frame works out before it draws: field size, render
// scale, scaled size and the effect-memory target sizes. Pure arithmetic.
#pragma once

#include <cstdint>

namespace fields {

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size& other) const {
    return width == other.width && height == other.height;
  }
  bool operator!=(const Size& other) const { return !(*this == other); }
  bool IsEmpty() const { return width <= 0 || height <= 0; }
};

constexpr int kFieldWidth = 480;

// Nearest integer, halves away from zero.
int Nearest(double value);

// Tiles of `tileSize` texels that cover `texels`, the last one partly.
constexpr int TilesAcross(int texels, int tileSize) { return (texels + tileSize - 1) / tileSize; }

// The fields' longest and shortest side: a thin column or row costs no more
// than a wide picture.
constexpr int kFieldMaxSide = 960;
constexpr int kFieldMinSide = 16;

// 480 wide and proportionally high, from the viewport the host last gave the
// plug-in; each side within 16 .. 960, the aspect kept as far as those allow.
// Pictures from wide rows up to 1:2 portrait (9:16 included) keep 480 across.
Size FieldSize(int viewportWidth, int viewportHeight);

// Render_Scale: 1 "Full", 2 "75%", 3 "50%"; anything else is "Auto", which
// keeps the main pass at about 3840 x 2160 pixels at most.
float RenderScale(float renderScaleValue, bool hasParameter, int viewportWidth, int viewportHeight);

struct ScaledSize {
  Size size;
  int heightBeforeLimit = 0;  // the scaled height before its lower limit of 16
};
ScaledSize ScaleSize(int viewportWidth, int viewportHeight, float scale);

// The automatic pre target follows the scaled size; a fixed size wins.
Size PreSize(const ScaledSize& scaled, float preScale, double pixelBudget, Size fixedSize);

// State and history targets follow the viewport, capped at 1920 x 1080 pixels.
Size ViewportMemorySize(int viewportWidth, int viewportHeight, float scale);

// The history slot shown on echo unit `unit`, newest first; units beyond the
// frame count show the oldest frame.
int EchoSlot(int nextSlot, int frameCount, int unit);

}  // namespace fields
