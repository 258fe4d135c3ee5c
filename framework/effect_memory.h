// Effect memory: the pre pass (a smaller or fixed-size float target drawn by
// the effect's fxPre), the state passes (fxState on a ping-pong pair that
// survives between frames) and the history of past input frames.
#pragma once

#include <GL/glew.h>

#include <functional>

#include "fields/frame_context.h"
#include "framework/framework_programs.h"
#include "framework/fx_options.h"
#include "framework/pre_region.h"
#include "sdk/ping_pong.h"
#include "sdk/render_target.h"

namespace fx {

// What the memory programs read besides their own targets.
struct MemoryInputs {
  GLuint maskField = 0;
  GLuint motionField = 0;  // 0 when the motion field is off
  GLuint physField = 0;
  float beatClock = 0.0f;  // bar counter + bar phase, not advanced here
};

// Sends the SDK's default uniforms and the parameters to a memory program.
using PrepareProgram = std::function<void(sdk::ShaderProgram&)>;

class EffectMemory {
 public:
  static constexpr int kMaxHistoryFrames = 4;

  void RunHistory(const fields::FrameContext& frame, FrameworkPrograms& programs,
                  const FXOptions& options, float historyInterval);
  void RunPre(const fields::FrameContext& frame, FrameworkPrograms& programs,
              const FXOptions& options, const MemoryInputs& inputs, const PrepareProgram& prepare);
  void RunState(const fields::FrameContext& frame, FrameworkPrograms& programs,
                const FXOptions& options, const MemoryInputs& inputs,
                const PrepareProgram& prepare);

  // GL teardown: every target released, sizes 0 x 0, next slot 0, times -1.
  void Release();

  // Null when the group's target does not exist.
  const sdk::RenderTarget* PreTarget() const;
  const sdk::RenderTarget* StateTarget() const;  // the newer state target
  float StateInterval() const { return stateInterval_; }
  bool HistoryReady() const { return !historySize_.IsEmpty(); }
  // The history frame shown on echo unit `unit` and its age at `hostTime`.
  GLuint EchoTexture(int frameCount, int unit) const;
  float EchoAge(int frameCount, int unit, double hostTime) const;
  int NextHistorySlot() const { return nextHistorySlot_; }

 private:
  void Capture(const fields::FrameContext& frame, sdk::ShaderProgram& program, int slot);

  sdk::RenderTarget pre_;
  fields::Size preSize_;
  // The table's live rectangles and the scaled size they were worked out for;
  // empty when the effect names none.
  TableRects preRegion_;
  fields::Size preRegionSize_;

  sdk::PingPongPair state_;
  fields::Size stateSize_;
  double lastStateTime_ = -1.0;
  float stateInterval_ = 1.0f / 60.0f;

  sdk::RenderTarget history_[kMaxHistoryFrames];
  fields::Size historySize_;
  int nextHistorySlot_ = 0;
  double captureTimes_[kMaxHistoryFrames] = {};
  double lastCaptureTime_ = -1.0;
};

}  // namespace fx
