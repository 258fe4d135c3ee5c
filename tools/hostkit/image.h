// A picture in memory: 8-bit RGBA, rows stored top row first (as in image
// files). GL textures keep the bottom row first; uploads and read-backs flip.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hostkit {

struct Image {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes

  Image() = default;
  Image(uint32_t w, uint32_t h) : width(w), height(h), rgba(size_t{w} * h * 4, 0) {}

  uint8_t* Pixel(uint32_t x, uint32_t y) { return &rgba[(size_t{y} * width + x) * 4]; }
  const uint8_t* Pixel(uint32_t x, uint32_t y) const { return &rgba[(size_t{y} * width + x) * 4]; }
};

// The same with 32-bit float channels, for float textures and targets.
struct FloatImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<float> rgba;

  FloatImage() = default;
  FloatImage(uint32_t w, uint32_t h) : width(w), height(h), rgba(size_t{w} * h * 4, 0.0f) {}

  float* Pixel(uint32_t x, uint32_t y) { return &rgba[(size_t{y} * width + x) * 4]; }
  const float* Pixel(uint32_t x, uint32_t y) const { return &rgba[(size_t{y} * width + x) * 4]; }
};

}  // namespace hostkit
