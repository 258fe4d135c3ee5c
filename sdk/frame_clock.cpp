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
    // back or wraps gives a zero step.
    time_ = static_cast<float>(std::fmod(hostTime_, 4096.0));
    const float step = time_ - previousTime_;
    deltaTime_ = step > 0.25f ? 0.25f : (step > 0.0f ? step : 0.0f);
  } else {
    // Worked out in whole nanoseconds and wrapped before it becomes a float,
    // so the time keeps its resolution however long the object lives; the step
    // comes from the unwrapped readings, so a wrap does not show in it.
    const int64_t elapsed = wallClockNanoseconds - startNanoseconds_;
    int64_t wrapped = elapsed % kWallClockWrapNanoseconds;
    if (wrapped < 0) wrapped += kWallClockWrapNanoseconds;
    time_ = static_cast<float>(static_cast<double>(wrapped) * 1e-9);
    deltaTime_ = static_cast<float>(static_cast<double>(elapsed - previousElapsed_) * 1e-9);
    previousElapsed_ = elapsed;
  }
  previousTime_ = time_;
}

}  // namespace sdk
