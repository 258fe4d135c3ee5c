// The frame interval: the host-time difference between two frames, clamped so
// the divisions by it stay bounded. The physics step measures it; the passes
// that run before the physics in a frame use the value of the previous frame.
#pragma once

namespace fields {

class FrameIntervalMeter {
 public:
  static constexpr float kDefaultSeconds = 1.0f / 60.0f;
  static constexpr float kMinSeconds = 1.0f / 240.0f;
  static constexpr float kMaxSeconds = 1.0f / 15.0f;

  // Measures against the previous frame's host time. The first frame, a host
  // clock that stands still and one that jumps back all count as 1/60 s.
  void Update(double hostTimeSeconds);
  // The next measurement starts afresh (new field targets).
  void Restart() { lastTime_ = -1.0; }

  float Seconds() const { return seconds_; }

 private:
  double lastTime_ = -1.0;
  float seconds_ = kDefaultSeconds;
};

}  // namespace fields
