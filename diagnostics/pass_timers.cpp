#include "diagnostics/pass_timers.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/platform.h"

namespace fx {
namespace {

constexpr int kReportEvery = 30;

// Read while the library loads, so setting the variable later changes nothing.
const bool passTimesRequested = std::getenv("FX_PASS_TIMES") != nullptr;

int Index(PassGroup group) { return static_cast<int>(group); }

}  // namespace

PassTimers::PassTimers(bool on, ReportSink sink) : on_(on), sink_(std::move(sink)) {}

PassTimers::ContextQueries& PassTimers::QueriesOfCurrentContext() {
  void* const context = platform::CurrentGLContext();
  for (ContextQueries& entry : contexts_) {
    if (entry.context != context) continue;
    // A used query the context does not know means a new context behind a
    // handle seen before: its names are made again.
    for (int group = 0; group < kPassGroupCount; ++group) {
      if (entry.used[group] && glIsQuery(entry.queries[group]) != GL_TRUE) {
        entry = ContextQueries{context, {}, {}};
        glGenQueries(kPassGroupCount, entry.queries);
        break;
      }
    }
    return entry;
  }
  ContextQueries& entry = contexts_.emplace_back();
  entry.context = context;
  glGenQueries(kPassGroupCount, entry.queries);
  return entry;
}

void PassTimers::BeginGroup(PassGroup group) {
  if (!on_) return;
  if (openGroup_ >= 0) EndGroup(static_cast<PassGroup>(openGroup_));
  ContextQueries& entry = QueriesOfCurrentContext();
  const int index = static_cast<int>(&entry - contexts_.data());
  // A frame is timed in one context; groups of another go untimed.
  if (timedIn_ >= 0 && timedIn_ != index) return;
  GLint runningQuery = 0;
  glGetQueryiv(GL_TIME_ELAPSED, GL_CURRENT_QUERY, &runningQuery);
  if (runningQuery != 0) return;
  glBeginQuery(GL_TIME_ELAPSED, entry.queries[Index(group)]);
  entry.used[Index(group)] = true;
  issued_[Index(group)] = true;
  openGroup_ = Index(group);
  timedIn_ = index;
}

void PassTimers::EndGroup(PassGroup group) {
  if (openGroup_ != Index(group)) return;
  glEndQuery(GL_TIME_ELAPSED);
  openGroup_ = -1;
}

void PassTimers::Report() {
  if (!on_) return;
  if (openGroup_ >= 0) EndGroup(static_cast<PassGroup>(openGroup_));
  // A frame with no group timed (another context, or the host's own query
  // running) does not count towards the report's frames.
  bool timed = false;
  const bool sameContext =
      timedIn_ >= 0 && contexts_[timedIn_].context == platform::CurrentGLContext();
  for (int group = 0; group < kPassGroupCount; ++group) {
    if (!issued_[group]) continue;
    issued_[group] = false;
    if (!sameContext) continue;
    timed = true;
    GLuint64 nanoseconds = 0;
    glGetQueryObjectui64v(contexts_[timedIn_].queries[group], GL_QUERY_RESULT, &nanoseconds);
    sumsMs_[group] += static_cast<double>(nanoseconds) / 1e6;
  }
  timedIn_ = -1;
  if (!timed || ++framesSinceReport_ < kReportEvery) return;
  framesSinceReport_ = 0;
  char line[512];
  std::snprintf(line, sizeof line,
                "passes ms: stab %.3f fields %.3f hist %.3f pre %.3f state %.3f main %.3f blit "
                "%.3f debris %.3f\n",
                sumsMs_[0] / kReportEvery, sumsMs_[1] / kReportEvery, sumsMs_[2] / kReportEvery,
                sumsMs_[3] / kReportEvery, sumsMs_[4] / kReportEvery, sumsMs_[5] / kReportEvery,
                sumsMs_[6] / kReportEvery, sumsMs_[7] / kReportEvery);
  for (double& sum : sumsMs_) sum = 0.0;
  if (sink_) sink_(line);
}

bool PassTimesRequestedAtLoad() { return passTimesRequested; }

PassTimers& ProcessPassTimers() {
  static PassTimers timers(passTimesRequested, [](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
  });
  return timers;
}

}  // namespace fx
