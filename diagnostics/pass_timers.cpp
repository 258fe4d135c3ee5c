/*
 * Sums the GPU time of each pass group over several frames and hands a line of means to a sink.
 * BeginGroup opens one elapsed-time query at a time, EndGroup closes it, and Report closes one
 * left open, reads the issued queries and clears their flags for the next frame. Query names and
 * flags live in the caller's PassQueries, while the sums and the frame count belong to PassTimers,
 * so frames of different contexts add into the same means.
 */
#include "diagnostics/pass_timers.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace diagnostics {
namespace {

constexpr int kReportEvery = 30;

// Read while the library loads, so setting the variable later changes nothing.
const bool passTimesRequested = std::getenv("FX_PASS_TIMES") != nullptr;

int Index(PassGroup group) { return static_cast<int>(group); }

}  // namespace

PassTimers::PassTimers(bool on, ReportSink sink) : on_(on), sink_(std::move(sink)) {}

void PassTimers::BeginGroup(PassQueries& queries, PassGroup group) {
  if (!on_) return;
  if (!queries.made_) {
    glGenQueries(kPassGroupCount, queries.queries_);
    queries.made_ = true;
  }
  if (queries.openGroup_ >= 0) EndGroup(queries, static_cast<PassGroup>(queries.openGroup_));
  GLint runningQuery = 0;
  glGetQueryiv(GL_TIME_ELAPSED, GL_CURRENT_QUERY, &runningQuery);
  // GL allows one running query per target, so beginning a second here would be an error.
  // openGroup_ stays -1, which makes the later EndGroup leave the host's query alone.
  if (runningQuery != 0) return;
  glBeginQuery(GL_TIME_ELAPSED, queries.queries_[Index(group)]);
  queries.issued_[Index(group)] = true;
  queries.openGroup_ = Index(group);
}

void PassTimers::EndGroup(PassQueries& queries, PassGroup group) {
  if (queries.openGroup_ != Index(group)) return;
  glEndQuery(GL_TIME_ELAPSED);
  queries.openGroup_ = -1;
}

void PassTimers::Report(PassQueries& queries) {
  if (!on_) return;
  if (queries.openGroup_ >= 0) EndGroup(queries, static_cast<PassGroup>(queries.openGroup_));
  // A frame with no group timed (the host's own query running) does not
  // count towards the report's frames.
  bool timed = false;
  for (int group = 0; group < kPassGroupCount; ++group) {
    if (!queries.issued_[group]) continue;
    timed = true;
    GLuint64 nanoseconds = 0;
    // Asking for the result itself, not its availability, blocks until the GPU has finished the
    // group.
    glGetQueryObjectui64v(queries.queries_[group], GL_QUERY_RESULT, &nanoseconds);
    sumsMs_[group] += static_cast<double>(nanoseconds) / 1e6;
    queries.issued_[group] = false;
  }
  // The count rises only on timed frames: 29 return here and the 30th reports. A group that summed
  // to 60 ms then prints 2.000.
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

void PassQueries::Release() {
  if (!made_) return;
  if (openGroup_ >= 0) glEndQuery(GL_TIME_ELAPSED);
  glDeleteQueries(kPassGroupCount, queries_);
  for (int group = 0; group < kPassGroupCount; ++group) {
    queries_[group] = 0;
    issued_[group] = false;
  }
  openGroup_ = -1;
  made_ = false;
}

bool PassTimesRequestedAtLoad() { return passTimesRequested; }

PassTimers& ProcessPassTimers() {
  static PassTimers timers(passTimesRequested, [](std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
  });
  return timers;
}

}  // namespace diagnostics
