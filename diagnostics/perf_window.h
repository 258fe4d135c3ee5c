// One window of the performance log: how many frames it saw, their CPU and
// GPU times, and the "perf.log" line that reports it.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace diagnostics {

struct PerfWindow {
  double start = 0.0;  // seconds
  int frames = 0;
  double cpuSum = 0.0;  // milliseconds, as are the other sums and maxima
  double cpuMax = 0.0;
  int gpuSamples = 0;
  double gpuSum = 0.0;
  double gpuMax = 0.0;

  void Restart(double now);
  void AddFrame(double cpuMilliseconds);
  void AddGpuSample(double gpuMilliseconds);
};

// What a line says besides the window's figures.
struct PerfLineLabels {
  std::string_view timeStamp;   // local date and time of writing
  std::string_view pluginName;  // at most 16 characters are shown
  int width = 0;                // host viewport
  int height = 0;
  float renderScale = 1.0f;
};

// One line of "perf.log", newline included, for the window ending at now.
// Without GPU samples the GPU average reads -1.00.
std::string FormatPerfLine(const PerfWindow& window, double now, const PerfLineLabels& labels);

// "YYYY-MM-DD hh:mm:ss" in local time; empty when the moment cannot be
// converted.
std::string FormatLocalTimeStamp(std::time_t moment);

}  // namespace diagnostics
