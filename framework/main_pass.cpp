#include "framework/main_pass.h"

#include <utility>

#include "framework/frame_uniforms.h"
#include "sdk/pass_drawing.h"

namespace fx {
namespace {

// What only the main program reads: the bar clock after this frame's wrap, and
// the memory passes' sizes and ages.
void SetMainUniforms(sdk::ShaderProgram& program, const fields::FrameContext& frame,
                     const MainPassInputs& inputs) {
  program.Set("beatClock", frame.mainBeatClock);
  program.Set("effectLayerReady", inputs.textures.effectLayer != 0 ? 1.0f : 0.0f);
  if (inputs.genericInertia) {
    program.Set("fxInertiaPre", inputs.textures.inertiaField != 0 ? 1.0f : 0.0f);
  }
  if (inputs.historyFrames > 0) {
    const float* ages = inputs.echoAges;
    program.Set("echoAge", ages[0], ages[1], ages[2], ages[3]);
    program.Set("echoCount", inputs.historyFrames);
  }
  if (const sdk::RenderTarget* state = inputs.state) {
    program.Set("stateTexel", 1.0f / static_cast<float>(state->Width()),
                1.0f / static_cast<float>(state->Height()));
    program.Set("stateDt", inputs.stateInterval);
  }
  if (const sdk::RenderTarget* pre = inputs.pre) {
    program.Set("preTexel", 1.0f / static_cast<float>(pre->Width()),
                1.0f / static_cast<float>(pre->Height()));
  }
}

}  // namespace

MainPass::MainPass(sdk::ShaderProgram& fullProgram,
                   ProgramVariants::BuildProgramText buildProgramText)
    : fullProgram_(&fullProgram),
      buildProgramText_(std::move(buildProgramText)),
      inUse_(&fullProgram) {}

void MainPass::Configure(std::string fragmentCode, std::vector<FeatureSwitch> switches) {
  variants_.Configure(std::move(fragmentCode), std::move(switches));
}

void MainPass::Release() {
  variants_.Release();
  // A variant picked earlier has just been released, so the pointer must not stay on it.
  inUse_ = fullProgram_;
}

sdk::ShaderProgram& MainPass::Choose(const float* switchValues) {
  sdk::ShaderProgram* variant =
      variants_.Variant(variants_.KeyFor(switchValues), buildProgramText_);
  inUse_ = variant != nullptr ? variant : fullProgram_;
  return *inUse_;
}

void MainPass::Run(const fields::FrameContext& frame, const MainPassInputs& inputs,
                   const sdk::RenderTarget* offscreen, const MainPassHooks& hooks) {
  if (offscreen != nullptr) sdk::ClearTarget(*offscreen);
  // The size drawn: the offscreen target, or else the scaled size worked out
  // from the viewport queried this frame, as the pre pass has it. The viewport
  // the host last announced may differ, and with another aspect the pre
  // pass's table would miss cells the main pass draws.
  const fields::Size drawn = offscreen != nullptr
                                 ? fields::Size{offscreen->Width(), offscreen->Height()}
                                 : frame.scaled.size;
  const auto setUniforms = [&](sdk::ShaderProgram& program) {
    if (&program != fullProgram_) hooks.prepareVariant(program);
    SetFrameUniforms(program, frame, drawn);
    SetMainUniforms(program, frame, inputs);
  };
  const sdk::PassTarget target =
      offscreen != nullptr ? sdk::PassTarget(*offscreen) : sdk::PassTarget::Bound();
  sdk::DrawTargetPass(*inUse_, target, FrameworkInputs(inputs.textures), setUniforms,
                      [&](sdk::ShaderProgram& program) {
                        hooks.beforeDraw(program);
                        frame.quad->Draw();
                        hooks.afterDraw();
                      });
}

}  // namespace fx
