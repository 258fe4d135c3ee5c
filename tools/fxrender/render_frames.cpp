/*
 * Runs the render loop: each frame's picture comes from the source, goes through the stage and is
 * read back for every sink in turn. The first failure ends the run, and sinks are finished only
 * once all frames are written.
 */
#include <cmath>
#include <cstdio>

#include "tools/fxrender/frame_loop.h"
#include "tools/fxrender/progress.h"

namespace fxrender {
namespace {

constexpr double kDefaultSeconds = 4.0;

bool DrawFrame(FrameRun& run, uint32_t frame, std::string* error) {
  hostkit::Image picture;
  const double seconds = run.plan.SecondsAt(frame);
  if (!run.source->Frame(frame, seconds, &picture, error)) return false;
  run.stage->LoadInput(picture);
  // Without a plug-in session the input is copied straight to the output.
  if (run.session == nullptr) {
    run.stage->DrawCopy();
    return true;
  }
  run.session->SendFrameState(run.values, seconds, run.plan.bpm);
  return run.stage->DrawPlugin(error);
}

}  // namespace

uint32_t FrameCountFor(const Options& options, const FrameSource& source) {
  // An explicit frame count wins, then a length in seconds, then the source's own count, then the
  // default length.
  if (options.frames) return *options.frames;
  const auto framesIn = [&](double seconds) {
    // At 30 fps, 0.01 s rounds to 0 frames and is raised to 1.
    return static_cast<uint32_t>(std::max(1.0, std::round(seconds * options.fps)));
  };
  if (options.seconds) return framesIn(*options.seconds);
  return source.FrameCount().value_or(framesIn(kDefaultSeconds));
}

bool RenderFrames(FrameRun& run, std::vector<std::unique_ptr<FrameSink>>& sinks,
                  std::string* error) {
  Progress progress(run.plan.frameCount);
  for (uint32_t frame = 0; frame < run.plan.frameCount; ++frame) {
    if (!DrawFrame(run, frame, error)) {
      progress.Finish();
      *error += " (frame " + std::to_string(frame) + ")";
      return false;
    }
    const hostkit::Image output = run.stage->ReadOutput();
    for (std::unique_ptr<FrameSink>& sink : sinks) {
      if (!sink->Write(frame, output, error)) {
        progress.Finish();
        return false;
      }
    }
    progress.Update(frame + 1);
  }
  progress.Finish();
  std::string written;
  for (std::unique_ptr<FrameSink>& sink : sinks) {
    if (!sink->Finish(error)) return false;
    written += (written.empty() ? "" : ", ") + sink->Description();
  }
  // Taken after the sinks finish, so the reported rate includes their closing work.
  const double elapsed = progress.ElapsedSeconds();
  std::fprintf(stderr, "fxrender: %u frames at %g fps in %.1f s (%.1f frames/s) -> %s\n",
               run.plan.frameCount, run.plan.fps, elapsed,
               elapsed > 0.0 ? run.plan.frameCount / elapsed : 0.0, written.c_str());
  return true;
}

}  // namespace fxrender
