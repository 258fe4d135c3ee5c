// The performance log of one effect instance: while the process's switch is
// on, it measures each frame's CPU and GPU time and appends one line to
// "perf.log" every five seconds. It never changes what is drawn and never
// fails a frame: a line that cannot be written is lost.
#pragma once

#include <string>

#include "diagnostics/monotonic_clock.h"
#include "diagnostics/perf_switch.h"
#include "diagnostics/perf_window.h"
#include "diagnostics/timestamp_ring.h"

namespace diagnostics {

class PerfLog {
 public:
  // Lines carry pluginName, the name of the plug-in that measures. The
  // process's switch and the monotonic clock unless given.
  explicit PerfLog(std::string pluginName);
  PerfLog(PerfSwitch& perfSwitch, SecondsClock clock, std::string pluginName);
  PerfLog(const PerfLog&) = delete;
  PerfLog& operator=(const PerfLog&) = delete;

  // After the host viewport is known and before any pass.
  void FrameBegin();
  // Last step of the frame, with the host viewport's size and the render
  // scale.
  void FrameEnd(int width, int height, float renderScale);

  // GL teardown.
  void Release() { ring_.Release(); }

  bool Active() const { return active_; }
  bool QueriesMade() const { return ring_.QueriesMade(); }

 private:
  void StartWindow(double now);

  PerfSwitch& switch_;
  SecondsClock clock_;
  TimestampRing ring_;
  PerfWindow window_;
  bool active_ = false;
  double nextCheckTime_ = 0.0;
  double nextLogTime_ = 0.0;
  double frameStart_ = 0.0;
  std::string folder_;
  std::string pluginName_;
};

}  // namespace diagnostics
