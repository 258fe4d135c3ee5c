// The two ways fxrender runs through the frames: rendering to outputs, and
// timing the plug-in against a plain copy (--bench).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/fxrender/frame_sink.h"
#include "tools/fxrender/frame_source.h"
#include "tools/fxrender/host_stage.h"
#include "tools/fxrender/options.h"
#include "tools/fxrender/parameters.h"
#include "tools/fxrender/pass_times.h"
#include "tools/fxrender/plugin_session.h"

namespace fxrender {

struct FramePlan {
  uint32_t width = 0;  // output size
  uint32_t height = 0;
  uint32_t frameCount = 0;
  double fps = 30.0;
  double bpm = 120.0;
  double SecondsAt(uint32_t frame) const { return frame / fps; }
};

// --frames, else --seconds, else the input's own length, else four seconds.
uint32_t FrameCountFor(const Options& options, const FrameSource& source);

// Everything a run needs; session is null with --bypass.
struct FrameRun {
  FramePlan plan;
  FrameSource* source = nullptr;
  HostStage* stage = nullptr;
  PluginSession* session = nullptr;
  std::vector<ParameterValue> values;
};

// Writes every frame to every sink and finishes them; prints the progress
// and the summary line.
bool RenderFrames(FrameRun& run, std::vector<std::unique_ptr<FrameSink>>& sinks,
                  std::string* error);
// What --bench measured at one size.
struct BenchResult {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t frames = 0;  // timed
  std::string renderer;
  double pluginMs = 0.0;  // medians
  double copyMs = 0.0;
  PassTimes groups;  // the plug-in's pass times, when it reported them

  // Frames drawn when the plug-in's reports are completed: whole reports.
  uint32_t ReportedFrames() const;
  // The first frame the groups' means cover; they end at ReportedFrames().
  uint32_t FirstGroupFrame() const;
};

// Times the plug-in and the copy over the planned frames. completeReports
// adds untimed frames until the plug-in's last pass-time report is out.
bool BenchFrames(FrameRun& run, bool completeReports, BenchResult* result, std::string* error);
// The figures of each size, the pass groups as multiples of the same size's
// copy, and with several sizes one line per size of multiples.
void PrintBench(const std::vector<BenchResult>& results, std::FILE* out);

}  // namespace fxrender
