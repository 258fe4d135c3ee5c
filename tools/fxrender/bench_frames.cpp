// --bench: each frame is drawn twice into the same framebuffer from the same
// input, once by the plug-in and once by the plain copy, each timed from
// submission to GPU completion. Medians keep one slow frame (the first, with
// its lazy set-up) from moving the figure.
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

}  // namespace

bool BenchFrames(FrameRun& run, std::string* error) {
  std::vector<double> pluginTimes;
  std::vector<double> copyTimes;
  Progress progress(run.plan.frameCount);
  for (uint32_t frame = 0; frame < run.plan.frameCount; ++frame) {
    hostkit::Image picture;
    const double seconds = run.plan.SecondsAt(frame);
    if (!run.source->Frame(frame, seconds, &picture, error)) return false;
    run.stage->LoadInput(picture);
    run.session->SendFrameState(run.values, seconds, run.plan.bpm);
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
  const double pluginMedian = Median(pluginTimes);
  const double copyMedian = Median(copyTimes);
  std::printf("renderer:          %s\n", run.stage->RendererName().c_str());
  std::printf("frames:            %u at %ux%u\n", run.plan.frameCount, run.plan.width,
              run.plan.height);
  std::printf("plug-in:           %.3f ms per frame (median)\n", pluginMedian);
  std::printf("pass-through copy: %.3f ms per frame (median)\n", copyMedian);
  std::printf("ratio:             %.1f x\n", copyMedian > 0.0 ? pluginMedian / copyMedian : 0.0);
  return true;
}

}  // namespace fxrender
