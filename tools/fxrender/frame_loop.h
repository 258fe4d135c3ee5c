// The two ways fxrender runs through the frames: rendering to outputs, and
// timing the plug-in against a plain copy (--bench).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/fxrender/frame_sink.h"
#include "tools/fxrender/frame_source.h"
#include "tools/fxrender/host_stage.h"
#include "tools/fxrender/options.h"
#include "tools/fxrender/parameters.h"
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
// Prints the median milliseconds per frame of the plug-in and of the copy.
bool BenchFrames(FrameRun& run, std::string* error);

}  // namespace fxrender
