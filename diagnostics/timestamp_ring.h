// The performance log's GPU clock: four pairs of timestamp queries used in
// turn, so a frame's GPU time is read up to four frames later, once the
// driver has it, and never waited for.
#pragma once

#include <GL/glew.h>

#include "diagnostics/perf_window.h"

namespace diagnostics {

class TimestampRing {
 public:
  static constexpr int kSlots = 4;

  TimestampRing() = default;
  TimestampRing(const TimestampRing&) = delete;
  TimestampRing& operator=(const TimestampRing&) = delete;

  // Start of a timed frame: makes the queries on first use, adds every
  // finished pair to the window, then records the begin timestamp, unless the
  // current slot still waits for its results: that frame goes untimed.
  void BeginFrame(PerfWindow& window);
  // End of a timed frame: records the end timestamp into a slot whose begin
  // was recorded and moves on to the next slot.
  void EndFrame();

  // GL teardown: deletes the queries; they are made again on the next timed
  // frame.
  void Release();

  bool QueriesMade() const { return made_; }

 private:
  GLuint BeginQuery(int slot) const { return queries_[2 * slot]; }
  GLuint EndQuery(int slot) const { return queries_[2 * slot + 1]; }
  void CollectFinished(PerfWindow& window);

  GLuint queries_[2 * kSlots] = {};
  bool made_ = false;
  bool pending_[kSlots] = {};
  int slot_ = 0;
};

}  // namespace diagnostics
