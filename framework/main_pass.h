// The main pass: the effect's main program, or the variant of it that this
// frame's parameters allow, draws the effect over the host's framebuffer or
// into an offscreen target, with the framework's uniforms and every sampler of
// the unit table bound.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fields/frame_context.h"
#include "framework/program_variants.h"
#include "framework/texture_units.h"
#include "sdk/render_target.h"
#include "sdk/shader_program.h"

namespace fx {

// What the main program reads this frame besides the frame's own values.
struct MainPassInputs {
  FrameworkTextures textures;   // 0 for a feature that is off or a target that is missing
  bool genericInertia = false;  // the program declares fxInertiaPre
  int historyFrames = 0;        // above 0 when the history frames are bound
  float echoAges[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  const sdk::RenderTarget* state = nullptr;  // the newer state target
  float stateInterval = 0.0f;
  const sdk::RenderTarget* pre = nullptr;
};

// The effect's own steps around the draw.
struct MainPassHooks {
  // Sends the SDK's default uniforms and the parameters to a variant, which
  // the SDK, preparing only the full program, did not reach.
  std::function<void(sdk::ShaderProgram&)> prepareVariant;
  // After every framework uniform and texture is in place, before the draw.
  std::function<void(sdk::ShaderProgram&)> beforeDraw;
  // Right after the draw, before the textures are unbound.
  std::function<void()> afterDraw;
};

class MainPass {
 public:
  // The full program (compiled by the SDK at GL set-up) and how the SDK turns
  // fragment code into a complete program text.
  MainPass(sdk::ShaderProgram& fullProgram, ProgramVariants::BuildProgramText buildProgramText);
  MainPass(const MainPass&) = delete;
  MainPass& operator=(const MainPass&) = delete;

  // Build step: the main fragment code and the switches of its variants.
  void Configure(std::string fragmentCode, std::vector<FeatureSwitch> switches);
  const std::vector<FeatureSwitch>& Switches() const { return variants_.Switches(); }

  // GL teardown: the variants are released.
  void Release();

  // The program this frame draws with: the variant for the switches that are
  // off (values in switch order), or the full program when no switch is off
  // or that variant failed to compile.
  sdk::ShaderProgram& Choose(const float* switchValues);

  // Draws with the program Choose picked. offscreen is null to draw into the
  // framebuffer the host has bound, with its viewport.
  void Run(const fields::FrameContext& frame, const MainPassInputs& inputs,
           const sdk::RenderTarget* offscreen, const MainPassHooks& hooks);

  // The program of this frame's draw, for the hooks around it.
  sdk::ShaderProgram& ProgramInUse() { return *inUse_; }

 private:
  ProgramVariants variants_;
  sdk::ShaderProgram* fullProgram_;
  ProgramVariants::BuildProgramText buildProgramText_;
  sdk::ShaderProgram* inUse_;
};

}  // namespace fx
