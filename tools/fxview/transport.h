// The host time the viewer sends the plug-in: it runs with the clock, or by a
// fixed step of 1/fps per frame for repeatable views, at a chosen speed; it
// can be paused, stepped one frame and jumped.
#pragma once

#include <cstdint>

namespace fxview {

class Transport {
 public:
  Transport(double framesPerSecond, bool fixedSteps)
      : fps(framesPerSecond), fixedStep(fixedSteps) {}

  // Called once per drawn frame with the wall-clock seconds since the last
  // one; true when the host time moved (a new input frame is due).
  bool Advance(double wallSeconds);
  void TogglePlaying() { playing = !playing; }
  // One frame's step while paused.
  void Step() { stepRequested_ = true; }
  void Jump(double seconds);

  double Seconds() const { return seconds_; }
  uint32_t FrameIndex() const { return frameIndex_; }
  void RestartFrames() { frameIndex_ = 0; }

  // Set from the panel and the keys.
  double fps;
  bool fixedStep;
  bool playing = true;
  double speed = 1.0;

 private:
  double seconds_ = 0.0;
  bool started_ = false;
  bool stepRequested_ = false;
  uint32_t frameIndex_ = 0;
  double fixedSteps_ = 0.0;  // counted in frames so 1/fps adds up exactly
  double jumped_ = 0.0;
};

}  // namespace fxview
