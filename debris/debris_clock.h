// The debris clock and frame counter. Both advance only in frames in which
// debris runs and survive GL teardown, so pieces continue from where they were.
#pragma once

#include <cmath>
#include <cstdint>

namespace debris {

class DebrisClock {
 public:
  // One debris frame of dt seconds.
  void Advance(float dt) {
    ++frames_;
    seconds_ = std::fmod(seconds_ + dt, kWrapSeconds);
  }
  uint32_t Frames() const { return frames_; }
  // The render's `ptime`.
  float Seconds() const { return seconds_; }
  // The simulation's `seed`: it repeats every 9973 debris frames.
  float Seed() const { return static_cast<float>(frames_ % kSeedPeriod) * 0.61803f + 1.0f; }

 private:
  static constexpr uint32_t kSeedPeriod = 9973;
  static constexpr float kWrapSeconds = 4096.0f;
  uint32_t frames_ = 0;
  float seconds_ = 0.0f;
};

}  // namespace debris
