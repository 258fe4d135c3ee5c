// FXBase: the base of every effect of the family. An effect switches on the
// services it needs in its constructor and hands its GLSL to BuildEffect; the
// framework then compiles its programs at GL set-up, runs the frame pipeline
// and releases every GL object at GL teardown.
#pragma once

#include <memory>
#include <string_view>

#include "debris/debris_system.h"
#include "diagnostics/perf_log.h"
#include "fields/analysis_fields.h"
#include "fields/frame_context.h"
#include "framework/effect_memory.h"
#include "framework/framework_programs.h"
#include "framework/fx_options.h"
#include "framework/input_stabiliser.h"
#include "framework/render_target_pool.h"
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
  virtual void OnBrandUniforms(GLuint /*program*/) {}
  virtual void OnBrandDone() {}

  const fx::FXOptions& Options() const { return options_; }

 protected:
  FXBase();

  void EnableMotionField() { options_.motionField = true; }
  void EnablePre(int fixedWidth = 0, int fixedHeight = 0);
  void EnableState(int iterations = 1) {
    options_.state = true;
    options_.stateIterations = iterations;
  }
  // Keeps count past frames, 1 to 4.
  void EnableHistory(int count);
  // Adds the standard parameters and assembles the shader texts; called last.
  void BuildEffect(std::string_view code, bool make3D, int defaultDebrisMaterial, int maskKind);

  // Read-only views for effects and tests that observe the frame.
  const fields::FrameContext& CurrentFrame() const { return frame_; }
  const fields::AnalysisFields& Fields() const { return fields_; }
  const fx::EffectMemory& Memory() const { return memory_; }
  const fx::PoolReference& ScaledOutputReference() const { return scaledOutput_; }
  const fx::PoolReference& DebrisOutputReference() const { return debrisOutput_; }
  const debris::DebrisSystem& Debris() const { return debris_; }
  // The program of this frame's main pass, for the hooks around the main draw.
  sdk::ShaderProgram& MainProgramInUse() { return *mainProgramInUse_; }

 private:
  void AddStandardParameters(bool make3D, int defaultDebrisMaterial, int maskKind);
  bool CompileFrameworkPrograms();
  fields::FrameParams ReadFrameParams() const;
  bool BeginFrame(const ffgl::ProcessOpenGLStruct& frameData);
  const sdk::RenderTarget* PrepareDebris();
  const sdk::RenderTarget* ChooseScaledTarget();
  void RunDebris(const sdk::RenderTarget& picture);
  void RunMainPass(const sdk::RenderTarget* offscreenTarget);
  void BlitToHost(const sdk::RenderTarget& scaledTarget);
  // The SDK defaults and parameters, then the uniforms every memory program gets.
  void PrepareMemoryProgram(sdk::ShaderProgram& program);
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
  sdk::ShaderProgram* mainProgramInUse_ = &MainShader();
  float barCounter_ = 0.0f;
  float lastBarPhase_ = 0.0f;
};
