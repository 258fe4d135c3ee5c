/*
 * Gathers frame times into sums and maxima and formats them as one line of text. CPU and GPU
 * samples are counted apart, since a frame may yield no GPU time, so each average divides by its
 * own count.
 */
#include "diagnostics/perf_window.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "platform/documents_folders.h"

namespace diagnostics {
namespace {

// printf into a string of whatever length the figures need.
std::string Printf(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::va_list measuring;
  // The measuring pass uses up its argument list, so it works on a copy and the original stays
  // fresh for the writing pass.
  va_copy(measuring, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  std::string text;
  if (length > 0) {
    // The length leaves out the terminating zero, which vsnprintf also writes; one extra character
    // makes room for it.
    text.resize(static_cast<size_t>(length) + 1);
    std::vsnprintf(&text[0], text.size(), format, arguments);
    text.pop_back();  // the terminating zero
  }
  va_end(arguments);
  return text;
}

}  // namespace

void PerfWindow::Restart(double now) {
  *this = PerfWindow{};
  start = now;
}

void PerfWindow::AddFrame(double cpuMilliseconds) {
  cpuSum += cpuMilliseconds;
  cpuMax = std::max(cpuMax, cpuMilliseconds);
  ++frames;
}

void PerfWindow::AddGpuSample(double gpuMilliseconds) {
  gpuSum += gpuMilliseconds;
  gpuMax = std::max(gpuMax, gpuMilliseconds);
  ++gpuSamples;
}

std::string FormatPerfLine(const PerfWindow& window, double now, const PerfLineLabels& labels) {
  // The format's %-16s pads short names but does not cut long ones, so the cut happens here to
  // keep the columns aligned.
  const std::string name(labels.pluginName.substr(0, 16));
  // The floor of a millisecond avoids dividing by zero in a window just started; 300 frames over 5
  // seconds give 60.0.
  const double framesPerSecond = window.frames / std::max(now - window.start, 0.001);
  const double gpuAverage = window.gpuSamples > 0 ? window.gpuSum / window.gpuSamples : -1.0;
  const double cpuAverage = window.cpuSum / std::max(window.frames, 1);
  const std::string timeStamp(labels.timeStamp);
  return Printf(
      "%s  %-16s  %5dx%-5d scale %3.0f%%  %5.1f fps  gpu %6.2f ms (max %6.2f)  cpu %5.2f ms "
      "(max %5.2f)\n",
      timeStamp.c_str(), name.c_str(), labels.width, labels.height,
      static_cast<double>(labels.renderScale) * 100.0, framesPerSecond, gpuAverage, window.gpuMax,
      cpuAverage, window.cpuMax);
}

std::string FormatLocalTimeStamp(std::time_t moment) {
  std::tm local{};
  if (!platform::LocalTime(moment, &local)) return std::string();
  char text[32];
  const size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(text, length);
}

}  // namespace diagnostics
