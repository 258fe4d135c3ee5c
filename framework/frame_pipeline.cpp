// The render hook: one frame's groups of passes, always in this order:
// stab, fields, hist, pre, state, main, blit, debris.
#include <algorithm>

#include "diagnostics/pass_timers.h"
#include "framework/fx_base.h"
#include "framework/standard_parameters.h"
#include "framework/texture_units.h"
#include "framework_glsl.h"
#include "sdk/pass_drawing.h"
#include "sdk/scoped_bindings.h"

namespace {

// Whether `name` is a 2D texture. OpenGL 4.1 cannot tell a texture's kind
// without binding it, and a bind of another kind (rectangle, array, 3D, cube
// map, multisample) does not take: the binding read back shows it. That bind
// raised GL_INVALID_OPERATION, which is taken back here, one error read only
// after a bind known to have failed, so a host error pending before is left
// alone. A driver with a single error flag that already held a host error
// dropped ours, and then the one read is the host's: GL gives no way to tell
// the two apart.
bool IsTexture2D(GLuint name) {
  GLint bound = 0;
  {
    sdk::ScopedRestored2DTextureBinding binding(name);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  }
  if (static_cast<GLuint>(bound) == name) return true;
  glGetError();
  return false;
}

// A picture that fits its texture, and a 2D texture GL knows: binding a name
// that is no texture, or a texture of another kind, would leave the host a GL
// error.
bool ValidTexture(const ffgl::TextureStruct* texture) {
  return texture != nullptr && texture->Width > 0 && texture->Height > 0 &&
         texture->Width <= texture->HardwareWidth && texture->Height <= texture->HardwareHeight &&
         texture->Handle != 0 && glIsTexture(texture->Handle) == GL_TRUE &&
         IsTexture2D(texture->Handle);
}

}  // namespace

fields::FrameParams FXBase::ReadFrameParams() const {
  namespace standard = fx::standard;
  fields::FrameParams params;
  params.maskSource = ParamValueOr(standard::kMaskSource.name, 0.0f);
  const ffglqs::Param* scope = FindParam(standard::kScope.name);
  params.personScope = scope == nullptr || scope->GetValue() >= 0.5f;
  params.lumaKey = ParamValueOr(standard::kLumaKey.name, 0.12f);
  params.edgeSmooth = ParamValueOr(standard::kEdgeSmooth.name, 0.8f);
  params.motionMode = ParamValueOr(standard::kMotionMode.name, 0.0f);
  params.motion = ParamValueOr(standard::kMotion.name, 1.0f);
  params.inertia = ParamValueOr(standard::kInertia.name, 1.0f);
  params.studio3D = ParamValueOr(standard::kStudio3D.name, 0.0f);
  params.motionFieldSens = ParamValueOr(standard::kMotionSens.name, 0.5f);
  params.motionFieldDecay = ParamValueOr(standard::kMotionDecay.name, 0.9f);
  params.revealSens = ParamValueOr(standard::kMotionSens.name, 0.6f);
  params.revealDecay = ParamValueOr(standard::kMotionDecay.name, 0.92f);
  if (const ffglqs::Param* renderScale = FindParam(standard::kRenderScale.name)) {
    params.hasRenderScale = true;
    params.renderScale = renderScale->GetValue();
  }
  if (const ffglqs::Param* history = FindParam(options_.historyParameter)) {
    params.hasHistoryParameter = true;
    params.historyParameter = history->GetValue();
  }
  params.debris = ParamValueOr(standard::kDebris.name, 0.0f);
  params.material = ParamValueOr(standard::kMaterial.name, 0.0f);
  params.collide = ParamValueOr(standard::kCollide.name, 1.0f);
  params.ground = ParamValueOr(standard::kGround.name, 1.0f);
  return params;
}

// Fills frame_, which the passes of this frame read. Later values build on earlier ones: the
// parameters and the viewport give the render scale, and that gives the scaled size. On false,
// Render fails before any of its pass groups has run.
bool FXBase::BeginFrame(const ffgl::ProcessOpenGLStruct& data) {
  if (data.numInputTextures == 0 || data.inputTextures == nullptr) return false;
  const ffgl::TextureStruct* input = data.inputTextures[0];
  if (!ValidTexture(input)) return false;

  fields::FrameContext& frame = frame_;
  frame.quad = &Quad();
  frame.hostInputTexture = input->Handle;
  frame.currentInput = input->Handle;
  frame.inputAllocated = {static_cast<int>(input->HardwareWidth),
                          static_cast<int>(input->HardwareHeight)};
  // The part of the allocated texture that holds the picture: 1920 texels in a texture 2048 wide
  // give 0.9375.
  frame.maxUV[0] = static_cast<float>(input->Width) / static_cast<float>(input->HardwareWidth);
  frame.maxUV[1] = static_cast<float>(input->Height) / static_cast<float>(input->HardwareHeight);

  frame.fieldSize = fields::FieldSize(static_cast<int>(GetViewport().width),
                                      static_cast<int>(GetViewport().height));
  frame.fieldTexel[0] = 1.0f / static_cast<float>(frame.fieldSize.width);
  frame.fieldTexel[1] = 1.0f / static_cast<float>(frame.fieldSize.height);
  if (!fields_.EnsureTargets(frame.fieldSize, options_.motionField, options_.genericInertia)) {
    return false;
  }

  frame.params = ReadFrameParams();
  // Read from GL, offset included. The scaled size, the state and history sizes and the debris
  // output follow this viewport, while the field size above follows GetViewport.
  glGetIntegerv(GL_VIEWPORT, frame.hostViewport);
  frame.hostTime = Clock().HostTime();

  frame.renderScale = fields::RenderScale(frame.params.renderScale, frame.params.hasRenderScale,
                                          frame.hostViewport[2], frame.hostViewport[3]);
  frame.scaled = fields::ScaleSize(frame.hostViewport[2], frame.hostViewport[3], frame.renderScale);
  // The product is taken as a double, so large sizes cannot overflow an int. A scaled size of 2560
  // x 1440 has 3686400 texels and stays below the limit; 3840 x 2160 has 8294400 and passes it.
  frame.inertiaLowpassWanted =
      options_.genericInertia &&
      static_cast<double>(frame.scaled.size.width) * frame.scaled.size.height > 4000000.0;

  // Bars are counted once per drawn frame, here: the pre and state programs
  // see the count from before a wrap, the main program the count after it.
  const float barPhase = Clock().BarPhase();
  frame.memoryBeatClock = barCounter_ + barPhase;
  // A wrap is a drop of more than half a bar. From 0.98 to 0.02 with the counter at 3, the memory
  // clock reads 3.02 and the main clock 4.02. A smaller step back, say from 0.50 to 0.45, counts
  // no bar.
  if (barPhase < lastBarPhase_ - 0.5f) barCounter_ += 1.0f;
  lastBarPhase_ = barPhase;
  frame.mainBeatClock = barCounter_ + barPhase;
  return true;
}

FFResult FXBase::Render(const ffgl::ProcessOpenGLStruct& data) {
  if (!BeginFrame(data)) return FF_FAIL;
  fields::FrameContext& frame = frame_;
  perfLog_.FrameBegin();

  diagnostics::PassSection timing(diagnostics::PassGroup::kStab, TimingQueries());
  stabiliser_.Run(frame, programs_, options_.motionReveal, fields_.FrameInterval());

  timing.Next(diagnostics::PassGroup::kFields);
  fields_.Run(frame, programs_.fields, options_.motionField, options_.genericInertia);
  OnFieldsReady();

  timing.Next(diagnostics::PassGroup::kHist);
  if (options_.historyFrames > 0) {
    const float interval = frame.params.hasHistoryParameter
                               ? std::max(0.02f, frame.params.historyParameter)
                               : options_.historyInterval;
    memory_.RunHistory(frame, programs_, options_, interval);
  }
  const fx::MemoryInputs memoryInputs{fields_.MaskField(),
                                      options_.motionField ? fields_.MotionField() : 0u,
                                      fields_.PhysicsField(), frame.memoryBeatClock};
  const fx::PrepareProgram prepare = [this](sdk::ShaderProgram& program) {
    SendHostUniforms(program);
  };
  timing.Next(diagnostics::PassGroup::kPre);
  if (options_.pre) memory_.RunPre(frame, programs_, options_, memoryInputs, prepare);
  timing.Next(diagnostics::PassGroup::kState);
  if (options_.state) memory_.RunState(frame, programs_, options_, memoryInputs, prepare);

  timing.Next(diagnostics::PassGroup::kMain);
  effectLayer_ = 0;  // until the effect's passes set this frame's
  OnMemoryReady();
  const sdk::RenderTarget* debrisPicture = PrepareDebris();
  const sdk::RenderTarget* mainTarget = debrisPicture ? debrisPicture : ChooseScaledTarget();
  ReleaseUnusedTargets(debrisPicture != nullptr, mainTarget != nullptr && !debrisPicture);
  RunMainPass(mainTarget);
  timing.Next(diagnostics::PassGroup::kBlit);
  if (mainTarget != nullptr && debrisPicture == nullptr) BlitToHost(*mainTarget);
  timing.Next(diagnostics::PassGroup::kDebris);
  if (debrisPicture != nullptr) RunDebris(*debrisPicture);

  timing.Report();
  perfLog_.FrameEnd(frame.hostViewport[2], frame.hostViewport[3], frame.renderScale);
  return FF_SUCCESS;
}

// Shared by the pre, state and main programs, so the three get the same parameter values within a
// frame.
void FXBase::SendHostUniforms(sdk::ShaderProgram& program) {
  SendDefaultUniforms(program);
  SendParams(program);
}

// With debris active the main pass draws into the debris main-output target at
// the scaled size (also at full scale) and the debris render is the frame's
// last pass; null when debris is off or cannot run this frame.
const sdk::RenderTarget* FXBase::PrepareDebris() {
  const fields::FrameParams& params = frame_.params;
  // The parameter test comes first, so debris that is off prepares and acquires nothing. Each null
  // here sends Render on to ChooseScaledTarget in the same frame.
  if (!debris::DebrisSystem::Wanted(params.material, params.debris)) return nullptr;
  const fields::Size size = frame_.scaled.size;
  if (!debris_.Prepare(size.width, size.height, frame_.hostViewport[2], frame_.hostViewport[3])) {
    return nullptr;
  }
  return debrisOutput_.Acquire(size.width, size.height) ? debrisOutput_.Target() : nullptr;
}

// What a feature that is off holds goes after about a second without it.
void FXBase::ReleaseUnusedTargets(bool debrisUsed, bool scaledUsed) {
  const float frameSeconds = fields_.FrameInterval();
  if (!debrisUsed) {
    debris_.Unused(frameSeconds);
    debrisOutput_.Unused(frameSeconds);
  }
  if (!scaledUsed) scaledOutput_.Unused(frameSeconds);
}

void FXBase::RunDebris(const sdk::RenderTarget& picture) {
  const fields::FrameParams& params = frame_.params;
  debris::DebrisFrame debrisFrame;
  debrisFrame.material = params.material;
  debrisFrame.defaultRow = options_.defaultDebrisMaterial;
  debris::SimulationInputs& in = debrisFrame.simulation;
  in.picture = picture.TextureId();
  in.physicsField = fields_.PhysicsField();
  in.maskField = fields_.MaskField();
  in.useMotion = options_.motionField;
  // With the motion field off, the mask field fills this input, and useMotion tells the simulation
  // that it is not motion.
  in.motionField = in.useMotion ? fields_.MotionField() : fields_.MaskField();
  in.dt = fields_.FrameInterval();
  in.amount = params.debris;
  in.inertia = params.inertia;
  in.collide = params.collide;
  in.ground = params.ground;
  std::copy(frame_.hostViewport, frame_.hostViewport + 4, debrisFrame.outputViewport);
  debris_.Run(Quad(), debrisFrame);
}

// Without debris, the choice is between the host's framebuffer and the pooled
// scaled target.
const sdk::RenderTarget* FXBase::ChooseScaledTarget() {
  // The margin lets a scale that rounding left just under 1 count as full size, which saves the
  // extra target and the blit.
  if (frame_.renderScale >= 0.999f) return nullptr;
  // Checked before a target is acquired: without the blit program a scaled picture could not be
  // brought to the host, so the main pass draws there directly.
  if (!fx::EnsureFirstUseProgram(programs_.outputBlit, programs_.outputBlitFailed,
                                 fxglsl::analysis_output_blit_frag_glsl)) {
    return nullptr;
  }
  const fields::Size size = frame_.scaled.size;
  return scaledOutput_.Acquire(size.width, size.height) ? scaledOutput_.Target() : nullptr;
}

// What the main program reads this frame: every unit of the table, with 0
// where the feature is off or its target is missing.
fx::MainPassInputs FXBase::MainInputs() const {
  fx::MainPassInputs inputs;
  fx::FrameworkTextures& textures = inputs.textures;
  textures.input = frame_.currentInput;
  textures.hostInput = frame_.hostInputTexture;
  textures.maskField = fields_.MaskField();
  if (options_.motionField) textures.motionField = fields_.MotionField();
  textures.physField = fields_.PhysicsField();
  inputs.genericInertia = options_.genericInertia;
  if (options_.genericInertia && frame_.inertiaLowpassWanted) {
    textures.inertiaField = fields_.InertiaField();
  }
  if (options_.motionReveal) textures.revealField = stabiliser_.RevealField();
  const int historyFrames = options_.historyFrames;
  if (historyFrames > 0 && memory_.HistoryReady()) {
    inputs.historyFrames = historyFrames;
    for (int unit = 0; unit < 4; ++unit) {
      textures.echo[unit] = memory_.EchoTexture(historyFrames, unit);
      inputs.echoAges[unit] = memory_.EchoAge(historyFrames, unit, frame_.hostTime);
    }
  }
  if (options_.state) inputs.state = memory_.StateTarget();
  if (inputs.state != nullptr) {
    textures.state = inputs.state->TextureId();
    inputs.stateInterval = memory_.StateInterval();
  }
  if (options_.pre) inputs.pre = memory_.PreTarget();
  if (inputs.pre != nullptr) textures.pre = inputs.pre->TextureId();
  textures.effectLayer = effectLayer_;
  return inputs;
}

void FXBase::RunMainPass(const sdk::RenderTarget* offscreenTarget) {
  // Large enough because ConfigureMainVariants stops at kMaxSwitches. The variant is chosen before
  // the run, from this frame's parameter values.
  float switchValues[fx::ProgramVariants::kMaxSwitches];
  for (size_t i = 0; i < switchParams_.size(); ++i) switchValues[i] = switchParams_[i]->GetValue();
  mainPass_.Choose(switchValues);
  // The brand hooks wrap the effect's own: brand uniforms go in before OnBeforeMainDraw, and
  // OnBrandDone comes after OnAfterMainDraw.
  const fx::MainPassHooks hooks{[this](sdk::ShaderProgram& program) { SendHostUniforms(program); },
                                [this](sdk::ShaderProgram& program) {
                                  if (options_.brandKit) OnBrandUniforms(program.GetGLID());
                                  OnBeforeMainDraw();
                                },
                                [this] {
                                  OnAfterMainDraw();
                                  if (options_.brandKit) OnBrandDone();
                                }};
  mainPass_.Run(frame_, MainInputs(), offscreenTarget, hooks);
}

void FXBase::BlitToHost(const sdk::RenderTarget& scaledTarget) {
  sdk::DrawPass(Quad(), programs_.outputBlit, sdk::PassTarget::Bound(),
                {fx::Input(fx::blit_units::kScaledOutput, scaledTarget.TextureId())},
                [](sdk::ShaderProgram&) {});
}
