#include "tools/fxview/transport.h"

namespace fxview {

bool Transport::Advance(double wallSeconds) {
  // The first frame is drawn at time 0, as fxrender's first frame is.
  if (!started_) {
    started_ = true;
    return true;
  }
  const bool moving = playing || stepRequested_;
  stepRequested_ = false;
  if (!moving) return false;
  if (fixedStep || !playing) {
    fixedSteps_ += playing ? speed : 1.0;
  } else {
    fixedSteps_ += wallSeconds * speed * fps;
  }
  seconds_ = fixedSteps_ / fps + jumped_;
  ++frameIndex_;
  return true;
}

void Transport::Jump(double seconds) {
  jumped_ += seconds;
  seconds_ = fixedSteps_ / fps + jumped_;
}

}  // namespace fxview
