/*
 * Turns the options an effect sets into compiled GL programs at set-up, and gives the GL objects
 * back at teardown. The Enable calls only record choices in options_; Init later reads them to
 * decide which optional programs to compile, so they have to come before it. Clean undoes Init and
 * also drops what the frames built up since, such as main-pass variants and pooled targets.
 */
#include "framework/fx_base.h"

#include <algorithm>
#include <utility>

#include "diagnostics/pass_timers.h"
#include "framework/frame_uniforms.h"
#include "framework_glsl.h"
#include "sdk/fragment_program.h"
#include "sdk/plugin_name.h"

// The entry point registers the plug-in's name before it makes an instance.
FXBase::FXBase() : perfLog_(sdk::PluginName()) {
  SetMinInputs(1);
  SetMaxInputs(1);
  SetTopLeftTextureOrientation(false);
}

// Only CPU-side state goes here: GL objects were released by Clean().
FXBase::~FXBase() = default;

// The live region is kept only together with a fixed size: EnablePre(64, 0, region) turns the pre
// pass on but drops the region, and fixedPreSize stays unset.
void FXBase::EnablePre(int fixedWidth, int fixedHeight, fx::PreLiveRegion liveRegion) {
  options_.pre = true;
  if (fixedWidth > 0 && fixedHeight > 0) {
    options_.fixedPreSize = {fixedWidth, fixedHeight};
    options_.preLiveRegion = std::move(liveRegion);
  }
}

// A negative count becomes 0, which leaves history off and its capture program uncompiled.
void FXBase::EnableHistory(int count) {
  options_.historyFrames = std::clamp(count, 0, fx::EffectMemory::kMaxHistoryFrames);
}

void FXBase::CompileOutWhenOff(std::string parameter, float offValue) {
  options_.effectSwitches.push_back({std::move(parameter), offValue});
}

void FXBase::SendEffectUniforms(sdk::ShaderProgram& program, fields::Size drawn) {
  SendHostUniforms(program);
  fx::SetFrameUniforms(program, frame_, drawn);
}

FFResult FXBase::Init() { return CompileFrameworkPrograms() ? FF_SUCCESS : FF_FAIL; }

// Stops at the first failure, which makes Init report FF_FAIL; programs compiled up to then stay
// in programs_ until Clean. The reveal and outputBlit programs are left out because they compile
// on first use, so a failure there cannot fail Init.
bool FXBase::CompileFrameworkPrograms() {
  using fx::CompileFrameworkProgram;
  fx::FrameworkPrograms& p = programs_;
  if (!CompileFrameworkProgram(p.fields.mask, fxglsl::analysis_mask_frag_glsl)) return false;
  if (!CompileFrameworkProgram(p.fields.blur, fxglsl::analysis_blur_frag_glsl) ||
      !fx::CompileFrameworkProgramVariant(p.fields.blurQuiet, fxglsl::analysis_blur_frag_glsl,
                                          "QUIET_BLUR") ||
      !CompileFrameworkProgram(p.fields.blurTiles, fxglsl::analysis_blur_tiles_frag_glsl) ||
      !CompileFrameworkProgram(p.fields.tileStencil, fxglsl::analysis_tile_stencil_frag_glsl)) {
    return false;
  }
  if (options_.motionField &&
      !fx::CompileFrameworkProgramVariant(p.fields.maskWithMotion, fxglsl::analysis_mask_frag_glsl,
                                          "WITH_MOTION")) {
    return false;
  }
  // This text and the pre text come from the effect, so they go through BuildFragmentProgram like
  // the main variants. The build step must have assembled them by now.
  if (options_.state &&
      !p.state.Compile(sdk::kEffectVertexShader, BuildFragmentProgram(options_.stateSource))) {
    return false;
  }
  if (options_.pre &&
      !p.pre.Compile(sdk::kEffectVertexShader, BuildFragmentProgram(options_.preSource))) {
    return false;
  }
  if (options_.historyFrames > 0 &&
      !CompileFrameworkProgram(p.historyCapture, fxglsl::analysis_history_capture_frag_glsl)) {
    return false;
  }
  // The physics and flow-tile texts each give two programs, one plain and one with a switch
  // defined.
  if (!CompileFrameworkProgram(p.fields.physics, fxglsl::analysis_physics_frag_glsl) ||
      !fx::CompileFrameworkProgramVariant(
          p.fields.physicsQuietWindow, fxglsl::analysis_physics_frag_glsl, "QUIET_FLOW_WINDOW") ||
      !fx::CompileFrameworkProgramVariant(
          p.fields.flowTileRows, fxglsl::analysis_flow_tiles_frag_glsl, "FLOW_TILE_ROWS") ||
      !CompileFrameworkProgram(p.fields.flowTiles, fxglsl::analysis_flow_tiles_frag_glsl)) {
    return false;
  }
  if (!CompileFrameworkProgram(p.inputStabiliser, fxglsl::analysis_input_stabiliser_frag_glsl)) {
    return false;
  }
  if (!CompileFrameworkProgram(p.fields.fieldStabiliser,
                               fxglsl::analysis_field_stabiliser_frag_glsl)) {
    return false;
  }
  if (options_.genericInertia &&
      !CompileFrameworkProgram(p.fields.inertiaLowpass,
                               fx::InertiaLowpassText())) {
    return false;
  }
  return true;
}

// Releasing programs_ also forgets first-use failures, so those programs are tried again after the
// next Init. The pool references delete a target only when they are its last user and its context
// is current. effectLayer_ goes to 0 so that no texture name outlives the teardown.
void FXBase::Clean() {
  programs_.ReleaseAll();
  mainPass_.Release();
  stabiliser_.Release();
  fields_.Release();
  memory_.Release();
  scaledOutput_.Release();
  debrisOutput_.Release();
  debris_.Release();
  perfLog_.Release();
  effectLayer_ = 0;
}

diagnostics::PassQueries* FXBase::TimingQueries() {
  sdk::GLContextResources* const resources = CurrentContextResources();
  if (resources == nullptr || !diagnostics::ProcessPassTimers().On()) return nullptr;
  return &resources->Get<diagnostics::PassQueries>();
}
