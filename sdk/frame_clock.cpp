#include "sdk/frame_clock.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace sdk {

FrameClock::FrameClock() : startNanoseconds_(WallClockNanoseconds()) {}

bool FrameClock::DemoClockRequested() {
  static std::once_flag once;
  static bool requested = false;
  std::call_once(once, [] { requested = std::getenv("FX_DEMO_CLOCK") != nullptr; });
  return requested;
}

int64_t FrameClock::WallClockNanoseconds() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

void FrameClock::Advance(bool demoClock, int64_t wallClockNanoseconds) {
  ++frame_;
  if (demoClock) {
    // Wrapped so a long show keeps float precision; a clock that stands, runs
    // back, wraps or is not a number gives a zero step.
    time_ = static_cast<float>(std::fmod(hostTime_, 4096.0));
    const float step = time_ - previousTime_;
    deltaTime_ = step > 0.25f ? 0.25f : (step > 0.0f ? step : 0.0f);
  } else {
    const float elapsed = static_cast<float>(wallClockNanoseconds - startNanoseconds_);
    time_ = elapsed / 1000000.0f / 1000.0f;
    deltaTime_ = time_ - previousTime_;
  }
  previousTime_ = time_;
}

}  // namespace sdk
