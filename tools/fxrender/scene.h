// The built-in input: a keyed figure (alpha 1 inside, 0 outside, a soft edge
// about two pixels wide) that walks to and fro and waves one arm, textured
// with stripes, checks and grain so it has luma detail, over transparency.
// Each frame is a pure function of the time and the size, so the same time
// gives the same picture on every run and in any order.
#pragma once

#include <cstdint>

#include "tools/hostkit/image.h"

namespace fxrender {

// Straight (not premultiplied) RGBA, top row first.
hostkit::Image RenderScene(double seconds, uint32_t width, uint32_t height);

}  // namespace fxrender
