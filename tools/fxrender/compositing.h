// Conversions between the straight alpha of image files, the premultiplied
// alpha the plug-in reads and writes, and opaque pictures over a background.
#pragma once

#include <cstdint>

#include "tools/fxrender/background.h"
#include "tools/hostkit/image.h"

namespace fxrender {

hostkit::Image Premultiply(const hostkit::Image& straight);
hostkit::Image Unpremultiply(const hostkit::Image& premultiplied);
// Opaque result: premultiplied colour + background × (1 − alpha).
hostkit::Image CompositeOver(const hostkit::Image& premultiplied, const Background& background);
// Box-filtered reduction (or plain sampling when enlarging).
hostkit::Image Resize(const hostkit::Image& picture, uint32_t width, uint32_t height);

}  // namespace fxrender
