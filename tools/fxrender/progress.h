// The progress bar on standard error (only when it is a terminal): frames
// done, frames per second and the time left, redrawn in place.
#pragma once

#include <chrono>
#include <cstdint>

namespace fxrender {

class Progress {
 public:
  explicit Progress(uint32_t total);
  void Update(uint32_t done);
  // Clears the bar so the summary line starts on a clean line.
  void Finish();
  double ElapsedSeconds() const;

 private:
  using Clock = std::chrono::steady_clock;
  uint32_t total_;
  bool enabled_;
  bool drawn_ = false;
  Clock::time_point start_ = Clock::now();
  Clock::time_point lastDraw_{};
};

}  // namespace fxrender
