// --bench: each frame is drawn twice into the same framebuffer from the same
// input, once by the plug-in and once by the plain copy, each timed from
// submission to GPU completion. Medians keep one slow frame (the first, with
// its lazy set-up) from moving the figure. With pass times on, frames are
// added, untimed, until the plug-in's last report of the size is complete.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "tools/fxrender/frame_loop.h"
#include "tools/fxrender/progress.h"

namespace fxrender {
namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  const size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle),
                   values.end());
  const double upper = values[middle];
  if (values.size() % 2 == 1) return upper;
  return (upper +
          *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle))) /
         2.0;
}

template <typename Draw>
double TimedMilliseconds(const HostStage& stage, Draw draw) {
  stage.Finish();
  const Clock::time_point start = Clock::now();
  const bool drawn = draw();
  stage.Finish();
  return drawn ? std::chrono::duration<double, std::milli>(Clock::now() - start).count() : -1.0;
}

bool LoadFrame(FrameRun& run, uint32_t frame, std::string* error) {
  hostkit::Image picture;
  const double seconds = run.plan.SecondsAt(frame);
  if (!run.source->Frame(frame, seconds, &picture, error)) return false;
  run.stage->LoadInput(picture);
  run.session->SendFrameState(run.values, seconds, run.plan.bpm);
  return true;
}

double Multiple(double milliseconds, double copyMilliseconds) {
  return copyMilliseconds > 0.0 ? milliseconds / copyMilliseconds : 0.0;
}

}  // namespace

uint32_t BenchResult::ReportedFrames() const {
  const uint32_t reports = (frames + kPassTimeReportFrames - 1) / kPassTimeReportFrames;
  return reports * kPassTimeReportFrames;
}

uint32_t BenchResult::FirstGroupFrame() const {
  // The first report holds the first frame and its set-up; it counts only
  // when it is the only one.
  return ReportedFrames() > kPassTimeReportFrames ? kPassTimeReportFrames + 1 : 1;
}

bool BenchFrames(FrameRun& run, bool completeReports, BenchResult* result, std::string* error) {
  std::vector<double> pluginTimes;
  std::vector<double> copyTimes;
  result->width = run.plan.width;
  result->height = run.plan.height;
  result->frames = run.plan.frameCount;
  Progress progress(run.plan.frameCount);
  for (uint32_t frame = 0; frame < run.plan.frameCount; ++frame) {
    if (!LoadFrame(run, frame, error)) return false;
    const double plugin =
        TimedMilliseconds(*run.stage, [&] { return run.stage->DrawPlugin(error); });
    if (plugin < 0.0) {
      progress.Finish();
      return false;
    }
    pluginTimes.push_back(plugin);
    copyTimes.push_back(TimedMilliseconds(*run.stage, [&] {
      run.stage->DrawCopy();
      return true;
    }));
    progress.Update(frame + 1);
  }
  progress.Finish();
  const uint32_t drawnFrames = completeReports ? result->ReportedFrames() : run.plan.frameCount;
  for (uint32_t frame = run.plan.frameCount; frame < drawnFrames; ++frame) {
    if (!LoadFrame(run, frame, error) || !run.stage->DrawPlugin(error)) return false;
  }
  result->renderer = run.stage->RendererName();
  result->pluginMs = Median(pluginTimes);
  result->copyMs = Median(copyTimes);
  return true;
}

void PrintBench(const std::vector<BenchResult>& results, std::FILE* out) {
  if (results.empty()) return;
  std::fprintf(out, "renderer:          %s\n", results.front().renderer.c_str());
  for (const BenchResult& r : results) {
    std::fprintf(out, "\nframes:            %u at %ux%u\n", r.frames, r.width, r.height);
    std::fprintf(out, "plug-in:           %.3f ms per frame (median)\n", r.pluginMs);
    std::fprintf(out, "pass-through copy: %.3f ms per frame (median)\n", r.copyMs);
    std::fprintf(out, "ratio:             %.1f x\n", Multiple(r.pluginMs, r.copyMs));
    if (r.groups.empty()) continue;
    std::fprintf(out, "pass groups, mean ms over frames %u-%u, and x the copy:\n",
                 r.FirstGroupFrame(), r.ReportedFrames());
    for (const auto& [group, milliseconds] : r.groups) {
      std::fprintf(out, "  %-8s %9.3f ms %7.2f x\n", group.c_str(), milliseconds,
                   Multiple(milliseconds, r.copyMs));
    }
  }
  if (results.size() < 2) return;
  // One line per size, every figure a multiple of that size's copy.
  std::fprintf(out, "\nx the copy    %-7s", "frame");
  for (const auto& [group, milliseconds] : results.front().groups) {
    std::fprintf(out, " %7s", group.c_str());
  }
  std::fprintf(out, "\n");
  for (const BenchResult& r : results) {
    char size[32];
    std::snprintf(size, sizeof size, "%ux%u", r.width, r.height);
    std::fprintf(out, "%-13s %7.2f", size, Multiple(r.pluginMs, r.copyMs));
    for (const auto& [group, milliseconds] : r.groups) {
      std::fprintf(out, " %7.2f", Multiple(milliseconds, r.copyMs));
    }
    std::fprintf(out, "\n");
  }
}

}  // namespace fxrender
