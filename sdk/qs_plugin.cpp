/*
 * Takes an instance through GL set-up, its frames and teardown, with the hooks called in between.
 * InitGL raises glReady_ as its last step, and ProcessOpenGL draws nothing while the flag is down.
 * Each frame runs inside a guard on the host's GL state, with the main program current before its
 * uniforms are sent.
 */
#include "sdk/qs_plugin.h"

#include "sdk/fragment_program.h"
#include "sdk/scoped_bindings.h"

namespace ffglqs {

FFResult Plugin::InitGL(const ffgl::Viewport& viewport) {
  if (!context_.Acquire()) return FF_FAIL;
  if (!mainShader_.Compile(sdk::kEffectVertexShader, MainFragmentProgram())) return FF_FAIL;
  if (!quad_.Initialise()) return FF_FAIL;
  if (!sampler_.Initialise()) return FF_FAIL;
  if (Init() != FF_SUCCESS) return FF_FAIL;
  SetViewport(viewport);
  glReady_ = true;
  return FF_SUCCESS;
}

// The context use is given back last, so Clean() can still reach the resources through
// CurrentContextResources().
FFResult Plugin::DeInitGL() {
  glReady_ = false;
  mainShader_.Release();
  quad_.Release();
  sampler_.Release();
  Clean();
  context_.Release();
  return FF_SUCCESS;
}

FFResult Plugin::ProcessOpenGL(const ffgl::ProcessOpenGLStruct& frame) {
  if (!IsConnected()) Connect();
  TakeHostBeat();
  // The clock moves on before the readiness test, so a refused frame still counts as time passed.
  MutableClock().Advance();
  if (!glReady_) return FF_FAIL;
  // Whatever a frame binds, the host gets its own state back.
  sdk::ScopedHostState hostState(sampler_.Id());
  glUseProgram(mainShader_.GetGLID());
  SendDefaultUniforms(mainShader_);
  SendParams(mainShader_);
  Update();
  const FFResult result = Render(frame);
  glUseProgram(0);
  return result;
}

sdk::GLContextResources* Plugin::CurrentContextResources() const {
  sdk::GLContextResources* const resources = context_.Resources();
  return resources != nullptr && resources->IsCurrent() ? resources : nullptr;
}

std::vector<std::string> Plugin::ParamNames() const {
  std::vector<std::string> names;
  names.reserve(Params().size());
  for (const auto& param : Params()) names.push_back(param->GetName());
  return names;
}

// The names are read at the time of the call: a parameter added after the main program is compiled
// has no uniform in it, and SendParams has no effect for that name.
std::string Plugin::BuildFragmentProgram(std::string_view code) const {
  return sdk::BuildFragmentProgram(code, ParamNames());
}

std::string Plugin::BuildStageProgram(std::string_view code) const {
  return sdk::BuildStageProgram(code, ParamNames());
}

void Plugin::SetParamDisplayName(size_t index, std::string displayName) {
  if (Param* param = GetParam(index)) param->SetDisplayName(std::move(displayName));
}

// Sent anew each frame because instances with identical shader texts share one program, whose
// uniforms may hold another instance's values.
void Plugin::SendDefaultUniforms(sdk::ShaderProgram& program) {
  const sdk::FrameClock& clock = Clock();
  program.Set("time", clock.Time());
  // The cast picks the int overload of Set, which sends through glUniform1i.
  program.Set("timeSeconds", static_cast<int>(clock.TimeSeconds()));
  program.Set("timeFraction", clock.TimeFraction());
  program.Set("deltaTime", clock.DeltaTime());
  program.Set("frame", static_cast<int>(clock.Frame()));
  program.Set("resolution", static_cast<float>(GetViewport().width),
              static_cast<float>(GetViewport().height));
  program.Set("bpm", clock.Bpm());
  program.Set("phase", clock.BarPhase());
}

void Plugin::SendParams(sdk::ShaderProgram& program) {
  for (const auto& param : Params()) program.Set(param->GetName().c_str(), param->GetValue());
}

}  // namespace ffglqs
