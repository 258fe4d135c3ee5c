/*
 * Reads and writes PNG files through libpng's simplified png_image interface, with pixels held as
 * tightly packed RGBA rows.
 */
#include "tools/hostkit/png_file.h"

#include <png.h>

#include <cstring>

namespace hostkit {

std::optional<Image> ReadPng(const std::string& path, std::string* error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  // libpng rejects a structure whose version is not set; the other fields must start at zero.
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    if (error != nullptr) *error = "cannot read PNG " + path + ": " + png.message;
    return std::nullopt;
  }
  // Set between the two read steps: the first fills in the size from the header, the second
  // converts to this format.
  png.format = PNG_FORMAT_RGBA;
  Image image(png.width, png.height);
  // Checks that the buffer has exactly the size libpng will fill; the row stride of 0 below means
  // tightly packed rows.
  if (image.rgba.size() != PNG_IMAGE_SIZE(png) ||
      !png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
    if (error != nullptr) *error = "cannot decode PNG " + path + ": " + png.message;
    png_image_free(&png);
    return std::nullopt;
  }
  return image;
}

bool WritePng(const std::string& path, const Image& image, std::string* error) {
  // libpng is not told the buffer's length, so a 3 by 2 image must hold exactly 24 bytes.
  if (image.width == 0 || image.height == 0 ||
      image.rgba.size() != size_t{image.width} * image.height * 4) {
    if (error != nullptr) *error = "cannot write PNG " + path + ": the image is empty";
    return false;
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = image.width;
  png.height = image.height;
  png.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr)) {
    if (error != nullptr) *error = "cannot write PNG " + path + ": " + png.message;
    return false;
  }
  return true;
}

}  // namespace hostkit
