// The part of a fixed-size pre table that changes from frame to frame. An
// effect whose table holds the same records outside some rectangles on every
// frame (cells no pixel can reach, tiles it keeps for later) names those
// rectangles for an output size; the pre pass then draws the whole table when
// it is made or the rectangles change, and only the rectangles on the other
// frames. The texels it skips keep what fxPre wrote there, which is what
// fxPre would write again.
#pragma once

#include <functional>
#include <vector>

#include "fields/frame_sizes.h"
#include "sdk/pass_drawing.h"

namespace fx {

using TableRect = sdk::PixelRect;
using TableRects = std::vector<TableRect>;

// The rectangles that change, for the scaled output size the pre program sees
// as its resolution.
using PreLiveRegion = std::function<TableRects(fields::Size scaled)>;

}  // namespace fx
