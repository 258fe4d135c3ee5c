/*
 * Times the CPU span from FrameBegin to FrameEnd and appends a line of averages to a file once a
 * window is five seconds old. FrameBegin consults the switch at intervals and, while it is off,
 * both calls return early. GPU times reach the same window through the ring, some frames late.
 */
#include "diagnostics/perf_log.h"

#include <ctime>
#include <utility>

#include "platform/documents_folders.h"

namespace diagnostics {
namespace {

constexpr double kCheckInterval = 3.0;
constexpr double kWindowLength = 5.0;

}  // namespace

PerfLog::PerfLog(std::string pluginName)
    : PerfLog(ProcessPerfSwitch(), MonotonicSeconds, std::move(pluginName)) {}

PerfLog::PerfLog(PerfSwitch& perfSwitch, SecondsClock clock, std::string pluginName)
    : switch_(perfSwitch), clock_(std::move(clock)), pluginName_(std::move(pluginName)) {}

void PerfLog::FrameBegin() {
  const double now = clock_();
  if (now >= nextCheckTime_) {
    nextCheckTime_ = now + kCheckInterval;
    switch_.Update(now);
    folder_ = switch_.Folder();
    if (!switch_.On()) {
      active_ = false;
      return;
    }
    // Only a change from off to on starts a window. Restarting at every check, three seconds
    // apart, would keep pushing the five-second log time away and no line would be written.
    if (!active_) StartWindow(now);
    active_ = true;
  } else if (!active_) {
    return;
  }
  frameStart_ = now;
  ring_.BeginFrame(window_);
}

void PerfLog::FrameEnd(int width, int height, float renderScale) {
  if (!active_) return;
  const double now = clock_();
  ring_.EndFrame();
  window_.AddFrame((now - frameStart_) * 1000.0);
  if (now < nextLogTime_) return;
  const std::string timeStamp = FormatLocalTimeStamp(std::time(nullptr));
  const std::string line =
      FormatPerfLine(window_, now, {timeStamp, pluginName_, width, height, renderScale});
  platform::AppendToFile(folder_ + "perf.log", line);
  StartWindow(now);
}

void PerfLog::StartWindow(double now) {
  window_.Restart(now);
  nextLogTime_ = now + kWindowLength;
}

}  // namespace diagnostics
