// PNG files to and from 8-bit RGBA images (straight alpha, as PNG stores it).
#pragma once

#include <optional>
#include <string>

#include "tools/hostkit/image.h"

namespace hostkit {

// Any PNG colour type and depth is converted to 8-bit RGBA.
std::optional<Image> ReadPng(const std::string& path, std::string* error);
bool WritePng(const std::string& path, const Image& image, std::string* error);

}  // namespace hostkit
