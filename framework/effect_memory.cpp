/*
 * Draws an effect's pre, state and history targets and keeps them from frame to frame. Each Run
 * method first fits its targets to the frame, storing an empty size when creation fails, and then
 * draws. PreTarget, StateTarget and HistoryReady test that size, so a failed group reads as
 * absent. Within a frame RunPre has to come before RunState, which reads the pre target. The host
 * time of the last run decides whether state and history carry on or start afresh.
 */
#include "framework/effect_memory.h"

#include <algorithm>
#include <array>

#include "framework/frame_uniforms.h"
#include "framework/texture_units.h"
#include "sdk/pass_drawing.h"

namespace fx {
namespace {

// One texel in uv: a target 512 wide gives 1/512. The target must exist, since a zero size would
// divide by zero; callers return early on an empty size.
void SetTexel(sdk::ShaderProgram& program, const char* name, const sdk::RenderTarget& target) {
  program.Set(name, 1.0f / static_cast<float>(target.Width()),
              1.0f / static_cast<float>(target.Height()));
}

// What the pre and state programs read besides the memory targets.
FrameworkTextures MemoryTextures(const fields::FrameContext& frame, const MemoryInputs& inputs) {
  // The pre and state textures are left out here because RunState fills them in itself.
  FrameworkTextures textures;
  textures.input = frame.currentInput;
  textures.hostInput = frame.hostInputTexture;
  textures.maskField = inputs.maskField;
  textures.motionField = inputs.motionField;
  textures.physField = inputs.physField;
  return textures;
}

}  // namespace

void EffectMemory::RunPre(const fields::FrameContext& frame, FrameworkPrograms& programs,
                          const FXOptions& options, const MemoryInputs& inputs,
                          const PrepareProgram& prepare) {
  const fields::Size size =
      fields::PreSize(frame.scaled, options.preScale, options.prePixelBudget, options.fixedPreSize);
  bool drawWhole = false;
  // After a failed creation preSize_ is empty and differs from the wanted size, so the next frame
  // tries again.
  if (size != preSize_ || !pre_.Exists()) {
    pre_.Release();
    const GLenum format = options.fixedPreSize.width > 0 ? GL_RGBA32F : GL_RGBA16F;
    preSize_ = pre_.Create(size.width, size.height, format) ? size : fields::Size{};
    // A new target has undefined content, so the first draw must cover it all, not just the live
    // rectangles.
    drawWhole = true;
  }
  if (preSize_.IsEmpty()) return;
  // The rectangles depend on the scaled size, so they are worked out again only when it changes.
  // That frame draws the whole target, because texels outside the old rectangles may be out of
  // date.
  if (options.preLiveRegion && options.fixedPreSize.width > 0 &&
      frame.scaled.size != preRegionSize_) {
    preRegion_ = options.preLiveRegion(frame.scaled.size);
    preRegionSize_ = frame.scaled.size;
    drawWhole = true;
  }
  const auto setUniforms = [&](sdk::ShaderProgram& program) {
    prepare(program);
    // Set after prepare, so these values win where both send the same uniform.
    SetFrameUniforms(program, frame, frame.scaled.size);
    program.Set("beatClock", inputs.beatClock);
    SetTexel(program, "preTexel", pre_);
  };
  const auto textures = FrameworkInputs(MemoryTextures(frame, inputs));
  const sdk::QuadDraws draws{1, drawWhole || preRegion_.empty() ? nullptr : &preRegion_};
  DrawPass(*frame.quad, programs.pre, pre_, textures, setUniforms, draws);
}

void EffectMemory::RunState(const fields::FrameContext& frame, FrameworkPrograms& programs,
                            const FXOptions& options, const MemoryInputs& inputs,
                            const PrepareProgram& prepare) {
  const fields::Size size =
      fields::ViewportMemorySize(frame.hostViewport[2], frame.hostViewport[3], options.stateScale);
  bool pairIsNew = false;
  if (size != stateSize_ || !state_[0].Exists()) {
    pairIsNew = state_.Create(size.width, size.height, GL_RGBA16F);
    stateSize_ = pairIsNew ? size : fields::Size{};
    // Creation may have failed halfway; releasing the pair leaves no single target behind.
    if (!pairIsNew) state_.Release();
  }

  const double now = frame.hostTime;
  const double sinceLast = now - lastStateTime_;
  if (pairIsNew || lastStateTime_ < 0.0 || now < lastStateTime_ || sinceLast > 1.0) {
    // A new pair, a pause or a clock that went back starts from a cleared state.
    stateInterval_ = 1.0f / 60.0f;
    if (!stateSize_.IsEmpty()) {
      ClearTarget(state_[0]);
      ClearTarget(state_[1]);
    }
  } else {
    // The step stays within bounds for the simulation: a gap of 0.5 s counts as 1/15 s, and a
    // repeated host time as 1/240 s rather than 0.
    stateInterval_ = std::clamp(static_cast<float>(sinceLast), 1.0f / 240.0f, 1.0f / 15.0f);
  }
  // Recorded even when no pass runs below, so the next frame measures its gap from this one.
  lastStateTime_ = now;
  if (stateSize_.IsEmpty() || options.stateIterations <= 0) return;

  const sdk::RenderTarget* pre = PreTarget();
  FrameworkTextures textures = MemoryTextures(frame, inputs);
  textures.pre = pre != nullptr ? pre->TextureId() : 0;
  for (int iteration = 0; iteration < options.stateIterations; ++iteration) {
    // Each pass reads the newer target and draws the older, never the same one. The flip then
    // makes the drawn target the newer, so this has to be looked up again for each iteration.
    textures.state = state_.Newer().TextureId();
    DrawPass(*frame.quad, programs.state, state_.Older(), FrameworkInputs(textures),
             [&](sdk::ShaderProgram& program) {
               program.Set("stateIter", iteration);
               prepare(program);
               SetFrameUniforms(program, frame, {frame.hostViewport[2], frame.hostViewport[3]});
               program.Set("beatClock", inputs.beatClock);
               SetTexel(program, "stateTexel", state_.Newer());
               program.Set("stateDt", stateInterval_);
               if (pre != nullptr) SetTexel(program, "preTexel", *pre);
             });
    state_.Flip();
  }
}

void EffectMemory::RunHistory(const fields::FrameContext& frame, FrameworkPrograms& programs,
                              const FXOptions& options, float historyInterval) {
  const int count = std::clamp(options.historyFrames, 0, kMaxHistoryFrames);
  if (count == 0) return;
  const fields::Size size = fields::ViewportMemorySize(frame.hostViewport[2], frame.hostViewport[3],
                                                       options.historyScale);
  bool remade = false;
  if (size != historySize_ || !history_[0].Exists()) {
    for (sdk::RenderTarget& target : history_) target.Release();
    bool allMade = true;
    for (int slot = 0; slot < count && allMade; ++slot) {
      allMade = history_[slot].Create(size.width, size.height, GL_RGBA8);
    }
    historySize_ = allMade ? size : fields::Size{};
    remade = true;
  }

  const double now = frame.hostTime;
  // After a break of over 1.5 s the stored frames are too old to echo, so every slot in use takes
  // the current picture.
  const bool fillAll =
      remade || lastCaptureTime_ < 0.0 || now < lastCaptureTime_ || now - lastCaptureTime_ > 1.5;
  if (historySize_.IsEmpty()) return;
  // The next interval counts from the actual capture, not from when it was due, so a late frame
  // causes no burst of captures.
  if (!fillAll && now - lastCaptureTime_ < historyInterval) return;

  if (fillAll) {
    for (int slot = 0; slot < count; ++slot) Capture(frame, programs.historyCapture, slot);
    nextHistorySlot_ = 0;
  } else {
    Capture(frame, programs.historyCapture, nextHistorySlot_);
    // The slots form a ring: with a count of 3 the captures go to 0, 1, 2 and 0 again, each
    // replacing the oldest.
    nextHistorySlot_ = (nextHistorySlot_ + 1) % count;
  }
  lastCaptureTime_ = now;
}

void EffectMemory::Capture(const fields::FrameContext& frame, sdk::ShaderProgram& program,
                           int slot) {
  DrawPass(*frame.quad, program, history_[slot], {Input(units::kInput, frame.currentInput)},
           [&](sdk::ShaderProgram& p) { SetFrameUniforms(p, frame, historySize_); });
  // EchoAge subtracts this time, so it must be stored with each picture.
  captureTimes_[slot] = frame.hostTime;
}

void EffectMemory::Release() {
  pre_.Release();
  preSize_ = {};
  preRegion_.clear();
  preRegionSize_ = {};
  state_.Release();
  stateSize_ = {};
  // A negative time makes the next RunState clear its pair; lastCaptureTime_ likewise makes
  // RunHistory fill its slots, which also renews the capture times left as they are here.
  lastStateTime_ = -1.0;
  for (sdk::RenderTarget& target : history_) target.Release();
  historySize_ = {};
  nextHistorySlot_ = 0;
  lastCaptureTime_ = -1.0;
}

const sdk::RenderTarget* EffectMemory::PreTarget() const {
  return preSize_.IsEmpty() ? nullptr : &pre_;
}

const sdk::RenderTarget* EffectMemory::StateTarget() const {
  return stateSize_.IsEmpty() ? nullptr : &state_.Newer();
}

GLuint EffectMemory::EchoTexture(int frameCount, int unit) const {
  return history_[fields::EchoSlot(nextHistorySlot_, frameCount, unit)].TextureId();
}

float EffectMemory::EchoAge(int frameCount, int unit, double hostTime) const {
  const double capturedAt = captureTimes_[fields::EchoSlot(nextHistorySlot_, frameCount, unit)];
  // The age never goes below 0, even for a host time before the capture.
  return static_cast<float>(std::max(0.0, hostTime - capturedAt));
}

}  // namespace fx
