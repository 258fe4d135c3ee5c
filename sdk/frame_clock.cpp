#include "sdk/frame_clock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace sdk {

FrameClock::FrameClock() : startNanoseconds_(ReadMachineClocks().steadyNanoseconds) {}

bool FrameClock::DemoClockRequested() {
  static std::once_flag once;
  static bool requested = false;
  std::call_once(once, [] { requested = std::getenv("FX_DEMO_CLOCK") != nullptr; });
  return requested;
}

namespace {

std::atomic<FrameClock::MachineClockSource> machineClockSource{nullptr};

int64_t Nanoseconds(std::chrono::nanoseconds duration) { return duration.count(); }

}  // namespace

void FrameClock::SetMachineClockSource(MachineClockSource source) { machineClockSource = source; }

FrameClock::MachineClocks FrameClock::ReadMachineClocks() {
  if (const MachineClockSource source = machineClockSource) return source();
  using std::chrono::duration_cast;
  using std::chrono::nanoseconds;
  return {
      Nanoseconds(duration_cast<nanoseconds>(std::chrono::system_clock::now().time_since_epoch())),
      Nanoseconds(duration_cast<nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()))};
}

void FrameClock::Advance(bool demoClock, int64_t steadyNanoseconds) {
  ++frame_;
  if (demoClock) {
    // Wrapped, so the demonstration shows the same picture at the same host
    // time modulo the period; a clock that stands, runs back or wraps gives a
    // zero step.
    const double wrapped = std::fmod(hostTime_, static_cast<double>(kTimePeriodSeconds));
    const double whole = std::floor(wrapped);
    timeSeconds_ = static_cast<int32_t>(whole);
    timeFraction_ = static_cast<float>(wrapped - whole);
    time_ = static_cast<float>(wrapped);
    const float step = time_ - previousTime_;
    deltaTime_ = step > 0.25f ? 0.25f : (step > 0.0f ? step : 0.0f);
  } else {
    // Worked out in whole nanoseconds, so the clock keeps its resolution
    // however long the object lives; the step comes from the readings
    // themselves, so the wrap of `time` does not show in it.
    constexpr int64_t kSecond = 1000000000;
    const int64_t elapsed = steadyNanoseconds - startNanoseconds_;
    int64_t seconds = elapsed / kSecond;
    int64_t nanoseconds = elapsed % kSecond;
    if (nanoseconds < 0) {
      nanoseconds += kSecond;
      --seconds;
    }
    timeSeconds_ = static_cast<int32_t>(seconds);
    timeFraction_ = static_cast<float>(static_cast<double>(nanoseconds) * 1e-9);
    int64_t periodSeconds = seconds % kTimePeriodSeconds;
    if (periodSeconds < 0) periodSeconds += kTimePeriodSeconds;
    time_ = static_cast<float>(static_cast<double>(periodSeconds) +
                               static_cast<double>(nanoseconds) * 1e-9);
    deltaTime_ = static_cast<float>(static_cast<double>(elapsed - previousElapsed_) * 1e-9);
    previousElapsed_ = elapsed;
  }
  previousTime_ = time_;
}

}  // namespace sdk
