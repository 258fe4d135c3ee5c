// How long something held for a feature has gone unused, in frame intervals:
// a feature that is off should hold no GPU memory, but one switched off and on
// again within a moment should not pay for making its targets afresh.
#pragma once

namespace sdk {

class IdleCountdown {
 public:
  // About a second of frames, whatever the frame rate.
  static constexpr float kReleaseAfterSeconds = 1.0f;

  // A frame that used it.
  void Used() { idleSeconds_ = 0.0f; }
  // A frame that did not; true once, on the frame the idle time reaches the
  // limit (the holder releases then and the countdown starts again).
  bool Unused(float frameSeconds) {
    if (!(frameSeconds > 0.0f)) return false;
    idleSeconds_ += frameSeconds;
    if (idleSeconds_ < kReleaseAfterSeconds) return false;
    idleSeconds_ = 0.0f;
    return true;
  }

 private:
  float idleSeconds_ = 0.0f;
};

}  // namespace sdk
