// Pass times for development: with FX_PASS_TIMES in the environment when the
// library loads, the GPU time of each of the frame's eight groups of passes is
// measured and, every 30 timed frames, printed as averages to standard error.
// The report waits for the GPU every frame, so it is no tool for a show.
#pragma once

#include <GL/glew.h>

#include <functional>
#include <string_view>

namespace diagnostics {

// The frame's groups of passes, in the order they run.
enum class PassGroup { kStab, kFields, kHist, kPre, kState, kMain, kBlit, kDebris };
constexpr int kPassGroupCount = 8;

class PassTimers {
 public:
  using ReportSink = std::function<void(std::string_view line)>;

  PassTimers(bool on, ReportSink sink);
  PassTimers(const PassTimers&) = delete;
  PassTimers& operator=(const PassTimers&) = delete;

  bool On() const { return on_; }

  // Ends the running group's query, if any, and starts this group's.
  void BeginGroup(PassGroup group);
  // Ends this group's query when it is the one running.
  void EndGroup(PassGroup group);
  // Just before the frame ends: ends the running query, waits for this
  // frame's results and adds them up; every 30th call sends the line
  // "passes ms: stab ... debris ..." with each group's mean over those frames.
  void Report();
  // GL teardown of an instance: deletes the queries when they were made in
  // the current context (never in another); the next timed group makes them
  // again.
  void ReleaseQueries();

 private:
  bool on_;
  ReportSink sink_;
  // Made in the context current at the first timed group and kept until a
  // teardown in that context; groups drawn in another context, or while the
  // host runs an elapsed-time query of its own, go untimed.
  GLuint queries_[kPassGroupCount] = {};
  bool made_ = false;
  void* madeInContext_ = nullptr;
  bool issued_[kPassGroupCount] = {};
  int openGroup_ = -1;
  double sumsMs_[kPassGroupCount] = {};
  int framesSinceReport_ = 0;
};

// Whether FX_PASS_TIMES existed, whatever its value, when the library loaded.
bool PassTimesRequestedAtLoad();

// The process's pass timers, shared by every instance; reports go to
// standard error.
PassTimers& ProcessPassTimers();

// The timing sections of one frame: each group of passes is timed from its
// Next call (or from construction, for the first) until the next group
// begins; the last section ends with the report or at the end of the scope.
class PassSection {
 public:
  explicit PassSection(PassGroup first, PassTimers& timers = ProcessPassTimers())
      : timers_(timers), current_(first) {
    if (timers_.On()) timers_.BeginGroup(first);
  }
  ~PassSection() {
    if (timers_.On()) timers_.EndGroup(current_);
  }
  PassSection(const PassSection&) = delete;
  PassSection& operator=(const PassSection&) = delete;

  void Next(PassGroup group) {
    current_ = group;
    if (timers_.On()) timers_.BeginGroup(group);
  }

 private:
  PassTimers& timers_;
  PassGroup current_;
};

}  // namespace diagnostics
