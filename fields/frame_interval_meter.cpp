#include "fields/frame_interval_meter.h"

#include <algorithm>

namespace fx {

void FrameIntervalMeter::Update(double hostTimeSeconds) {
  if (lastTime_ < 0.0 || lastTime_ >= hostTimeSeconds) {
    seconds_ = kDefaultSeconds;
  } else {
    seconds_ = static_cast<float>(
        std::clamp(hostTimeSeconds - lastTime_, double{kMinSeconds}, double{kMaxSeconds}));
  }
  lastTime_ = hostTimeSeconds;
}

}  // namespace fx
