#include "fields/frame_interval_meter.h"

#include <algorithm>
#include <cmath>

namespace fields {

void FrameIntervalMeter::Update(double hostTimeSeconds) {
  // A time that is not a finite number is no measurement: the default, and
  // the next frame measures against the last real time.
  if (!std::isfinite(hostTimeSeconds)) {
    seconds_ = kDefaultSeconds;
    return;
  }
  // Written as "not earlier" so that a last time that is not a number counts too.
  if (lastTime_ < 0.0 || !(lastTime_ < hostTimeSeconds)) {
    seconds_ = kDefaultSeconds;
  } else {
    seconds_ = static_cast<float>(
        std::clamp(hostTimeSeconds - lastTime_, double{kMinSeconds}, double{kMaxSeconds}));
  }
  lastTime_ = hostTimeSeconds;
}

}  // namespace fields
