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

// The eight elapsed-time queries of one GL context, one per group, with the
// groups begun on them this frame. Made at the context's first timed group
// and deleted only by Release(), in GL teardown of that context; whoever
// keeps them hands the timers the ones of the context that is current.
class PassQueries {
 public:
  PassQueries() = default;
  PassQueries(const PassQueries&) = delete;
  PassQueries& operator=(const PassQueries&) = delete;
  ~PassQueries() = default;  // no GL call: Release() deletes the queries

  // Ends the running query, if any, and deletes the queries; the next timed
  // group makes them again.
  void Release();
  bool Made() const { return made_; }

 private:
  friend class PassTimers;
  GLuint queries_[kPassGroupCount] = {};
  bool made_ = false;
  bool issued_[kPassGroupCount] = {};
  int openGroup_ = -1;
};

class PassTimers {
 public:
  using ReportSink = std::function<void(std::string_view line)>;

  PassTimers(bool on, ReportSink sink);
  PassTimers(const PassTimers&) = delete;
  PassTimers& operator=(const PassTimers&) = delete;

  bool On() const { return on_; }

  // Ends the running group's query, if any, and starts this group's. A group
  // begun while the host runs an elapsed-time query of its own goes untimed.
  void BeginGroup(PassQueries& queries, PassGroup group);
  // Ends this group's query when it is the one running.
  void EndGroup(PassQueries& queries, PassGroup group);
  // Just before the frame ends: ends the running query, waits for this
  // frame's results and adds them up; every 30th call sends the line
  // "passes ms: stab ... debris ..." with each group's mean over those frames.
  void Report(PassQueries& queries);

 private:
  bool on_;
  ReportSink sink_;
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
// begins; the last section ends with Report() or at the end of the scope.
// Without queries (none kept for the current context) nothing is timed.
class PassSection {
 public:
  PassSection(PassGroup first, PassQueries* queries, PassTimers& timers = ProcessPassTimers())
      : timers_(timers), queries_(timers.On() ? queries : nullptr), current_(first) {
    if (queries_ != nullptr) timers_.BeginGroup(*queries_, first);
  }
  ~PassSection() {
    if (queries_ != nullptr) timers_.EndGroup(*queries_, current_);
  }
  PassSection(const PassSection&) = delete;
  PassSection& operator=(const PassSection&) = delete;

  void Next(PassGroup group) {
    current_ = group;
    if (queries_ != nullptr) timers_.BeginGroup(*queries_, group);
  }
  // The timers' report, just before the frame ends.
  void Report() {
    if (queries_ != nullptr) timers_.Report(*queries_);
  }

 private:
  PassTimers& timers_;
  PassQueries* const queries_;
  PassGroup current_;
};

}  // namespace diagnostics
