// GPU time of a group of GL calls, from two timestamp queries (not an
// elapsed-time query, which would keep the plug-in from running its own). The
// result is read when the next measurement begins, a frame later, so reading
// it rarely waits.
#pragma once

#include <cstdint>

namespace fxview {

class GpuTimer {
 public:
  // Needs the GL context current.
  void Begin();
  void End();
  // Milliseconds of the last finished measurement; negative before the first.
  double LastMilliseconds() const { return lastMs_; }
  void Release();

 private:
  uint32_t queries_[2] = {0, 0};  // begin, end
  bool pending_ = false;
  double lastMs_ = -1.0;
};

}  // namespace fxview
