/*
 * Picks the program for the frame's main draw and runs that draw. Choose stores its pick in inUse_
 * and Run draws with it, so Choose comes first in each frame; without it Run would use the
 * previous pick. The full program is the starting value and the fallback, and is held by pointer,
 * so it must outlive this object.
 */
#include "framework/main_pass.h"

#include <optional>
#include <utility>

#include "sdk/pass_drawing.h"

namespace fx {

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
  sdk::ShaderProgram& program = *inUse_;
  glUseProgram(program.GetGLID());
  // The program is bound first because plain glUniform calls write to the bound program. The full
  // program skips this step, as the SDK has already prepared it.
  if (inUse_ != fullProgram_) hooks.prepareVariant(program);
  // Declared outside the if so that the bindings last until Run returns; they stay empty when
  // drawing to the host's framebuffer.
  std::optional<sdk::ScopedFramebufferBinding> targetBinding;
  std::optional<sdk::ScopedViewport> targetViewport;
  if (offscreen != nullptr) {
    targetBinding.emplace(offscreen->FramebufferId());
    targetViewport.emplace();
    glViewport(0, 0, offscreen->Width(), offscreen->Height());
    const GLfloat transparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Clears this one colour buffer without changing the host's glClearColor value.
    glClearBufferfv(GL_COLOR, 0, transparent);
  }
  program.Set("maxUV", frame.maxUV[0], frame.maxUV[1]);
  program.Set("fieldTexel", frame.fieldTexel[0], frame.fieldTexel[1]);
  // The size drawn: the offscreen target, or else the scaled size worked out
  // from the viewport queried this frame, as the pre pass has it. The viewport
  // the host last announced may differ, and with another aspect the pre
  // pass's table would miss cells the main pass draws.
  const fields::Size drawn = offscreen != nullptr
                                 ? fields::Size{offscreen->Width(), offscreen->Height()}
                                 : frame.scaled.size;
  program.Set("resolution", static_cast<float>(drawn.width), static_cast<float>(drawn.height));
  program.Set("beatClock", frame.mainBeatClock);
  if (inputs.genericInertia) {
    // The flag tells the shader whether the inertia texture exists, as a missing one is passed as
    // 0.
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
  // Lives to the end of Run, so afterDraw still finds the textures bound. Being declared last, it
  // is destroyed before the viewport and framebuffer bindings.
  sdk::ScopedPassInputs bound(program);
  bound.BindAll(FrameworkInputs(inputs.textures));

  hooks.beforeDraw(program);
  frame.quad->Draw();
  hooks.afterDraw();
}

}  // namespace fx
