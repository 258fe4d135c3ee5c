// FXBase: the base of every effect of the family. An effect switches on the
// services it needs in its constructor and hands its GLSL to BuildEffect; the
// framework then compiles its programs at GL set-up, runs the frame pipeline
// and releases every GL object at GL teardown.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "debris/debris_system.h"
#include "diagnostics/perf_log.h"
#include "fields/analysis_fields.h"
#include "fields/frame_context.h"
#include "framework/effect_declaration.h"
#include "framework/effect_memory.h"
#include "framework/framework_programs.h"
#include "framework/fx_options.h"
#include "framework/input_stabiliser.h"
#include "framework/main_pass.h"
#include "framework/render_target_pool.h"
#include "framework/shader_assembly.h"
#include "sdk/qs_effect.h"

namespace diagnostics {
class PassQueries;
}

class FXBase : public ffglqs::Effect {
 public:
  ~FXBase() override;

  // The SDK's hooks.
  FFResult Init() override;
  FFResult Render(const ffgl::ProcessOpenGLStruct& frame) override;
  void Clean() override;

  // Hooks for effects; empty here.
  virtual void OnBeforeMainDraw() {}
  virtual void OnAfterMainDraw() {}
  virtual void OnFieldsReady() {}
  // After the effect-memory passes (history, pre, state) and before the main
  // pass binds anything: an effect's own passes that read the pre or state
  // targets draw here, binding what they read themselves.
  virtual void OnMemoryReady() {}
  virtual void OnBrandUniforms(GLuint /*program*/) {}
  virtual void OnBrandDone() {}

  const fx::FXOptions& Options() const { return options_; }
  // The parameters whose off value gives the main pass a variant, in order.
  const std::vector<fx::FeatureSwitch>& MainVariantSwitches() const { return mainPass_.Switches(); }

 protected:
  FXBase();

  void EnableMotionField() { options_.motionField = true; }
  // A fixed size makes a float table of that size; liveRegion, if given, names
  // the part of it that changes from frame to frame (framework/pre_region.h).
  void EnablePre(int fixedWidth = 0, int fixedHeight = 0, fx::PreLiveRegion liveRegion = {});
  void EnableState(int iterations = 1) {
    options_.state = true;
    options_.stateIterations = iterations;
  }
  // Keeps count past frames, 1 to 4.
  void EnableHistory(int count);
  // The effect's code skips the feature this parameter gates while it holds
  // offValue: frames with that value draw with a main program compiled
  // without it. Before BuildEffect.
  void CompileOutWhenOff(std::string parameter, float offValue);
  // Adds the standard parameters and assembles the shader texts from what the
  // effect declares (framework/effect_declaration.h); called last.
  void BuildEffect(const fx::EffectDeclaration& effect);

  // Read-only views for effects and tests that observe the frame.
  const fields::FrameContext& CurrentFrame() const { return frame_; }
  const fields::AnalysisFields& Fields() const { return fields_; }
  const fx::EffectMemory& Memory() const { return memory_; }
  const fx::PoolReference& ScaledOutputReference() const { return scaledOutput_; }
  const fx::PoolReference& DebrisOutputReference() const { return debrisOutput_; }
  const debris::DebrisSystem& Debris() const { return debris_; }
  // The program of this frame's main pass, for the hooks around the main draw.
  sdk::ShaderProgram& MainProgramInUse() { return mainPass_.ProgramInUse(); }

  // For an effect's own passes: the SDK's default uniforms, the parameters
  // and the frame uniforms (framework/frame_uniforms.h) for the size drawn.
  void SendEffectUniforms(sdk::ShaderProgram& program, fields::Size drawn);
  // The layer the effect drew this frame (0: none), which the main program
  // reads as effectLayer (effectLayerAt); set again every frame, in
  // OnMemoryReady.
  void SetEffectLayer(GLuint texture) { effectLayer_ = texture; }

 private:
  void AddStandardParameters(const fx::EffectDeclaration& effect);
  void ConfigureMainVariants(const std::string& mainCode, const fx::ShaderSwitches& switches);
  bool CompileFrameworkPrograms();
  fields::FrameParams ReadFrameParams() const;
  bool BeginFrame(const ffgl::ProcessOpenGLStruct& frameData);
  const sdk::RenderTarget* PrepareDebris();
  const sdk::RenderTarget* ChooseScaledTarget();
  void RunDebris(const sdk::RenderTarget& picture);
  void ReleaseUnusedTargets(bool debrisUsed, bool scaledUsed);
  void RunMainPass(const sdk::RenderTarget* offscreenTarget);
  fx::MainPassInputs MainInputs() const;
  void BlitToHost(const sdk::RenderTarget& scaledTarget);
  // The SDK's default uniforms and the parameters, for the programs the SDK
  // does not prepare itself (memory programs, main variants).
  void SendHostUniforms(sdk::ShaderProgram& program);
  // The pass-time queries of this instance's GL context while it is current
  // and the pass times are on; null otherwise.
  diagnostics::PassQueries* TimingQueries();

  fx::FXOptions options_;
  fx::FrameworkPrograms programs_;
  fields::FrameContext frame_;
  fx::InputStabiliser stabiliser_;
  fields::AnalysisFields fields_;
  fx::EffectMemory memory_;
  fx::PoolReference scaledOutput_;
  fx::PoolReference debrisOutput_;
  debris::DebrisSystem debris_;
  diagnostics::PerfLog perfLog_;
  fx::MainPass mainPass_{MainShader(),
                         [this](std::string_view code) { return BuildFragmentProgram(code); }};
  // The parameters of the main pass's switches, in switch order.
  std::vector<const ffglqs::Param*> switchParams_;
  GLuint effectLayer_ = 0;
  float barCounter_ = 0.0f;
  float lastBarPhase_ = 0.0f;
};
