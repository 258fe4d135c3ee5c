// Pass times for development: with FX_PASS_TIMES in the environment when the
// library loads, the GPU time of each of the frame's eight groups of passes is
// measured and, every 30 timed frames, printed as averages to standard error.
// The report waits for the GPU every frame, so it is no tool for a show.
#pragma once

#include <GL/glew.h>

#include <functional>
#include <string_view>
#include <vector>

namespace fx {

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

 private:
  bool on_;
  ReportSink sink_;
  // One set of queries per GL context, made there at its first timed group
  // and kept for the life of the process (a context that is destroyed takes
  // its names with it); groups drawn while the host runs an elapsed-time
  // query of its own go untimed.
  struct ContextQueries {
    void* context = nullptr;
    GLuint queries[kPassGroupCount] = {};
    bool used[kPassGroupCount] = {};
  };
  // The current context's queries, made or remade as needed.
  ContextQueries& QueriesOfCurrentContext();

  std::vector<ContextQueries> contexts_;
  int timedIn_ = -1;  // index in contexts_ of this frame's queries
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

}  // namespace fx
