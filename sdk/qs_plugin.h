// The quick-start plug-in: compiles the main program from the effect's
// fragment code, draws through the full-screen quad, sends the standard and
// parameter uniforms each frame, and hands the frame to four hooks.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/fullscreen_quad.h"
#include "sdk/gl_context_resources.h"
#include "sdk/plugin.h"
#include "sdk/shader_program.h"
#include "sdk/texture_sampler.h"

namespace ffglqs {

class Plugin : public CFFGLPlugin {
 public:
  FFResult InitGL(const ffgl::Viewport& viewport) final;
  FFResult DeInitGL() final;
  FFResult ProcessOpenGL(const ffgl::ProcessOpenGLStruct& frame) final;

  // Hooks, in the order the SDK calls them.
  // GL set-up, after the main program and the quad exist.
  virtual FFResult Init() { return FF_SUCCESS; }
  // Every frame, before Render.
  virtual void Update() {}
  // Every frame, with the main program current and its uniforms sent.
  virtual FFResult Render(const ffgl::ProcessOpenGLStruct& frame) = 0;
  // GL teardown, after the main program and the quad are released.
  virtual void Clean() {}

  // The whole main fragment program as compiled: headers, then the code.
  std::string MainFragmentProgram() const { return BuildFragmentProgram(fragmentCode_); }
  // The standard headers and parameter uniforms in front of any code.
  std::string BuildFragmentProgram(std::string_view code) const;
  // The same headers without the fragment declarations, for a stage of a
  // program the effect draws itself.
  std::string BuildStageProgram(std::string_view code) const;

 protected:
  void AddParam(std::shared_ptr<Param> param) { AppendParam(std::move(param)); }
  void SetParamDisplayName(size_t index, std::string displayName);
  void SetFragmentShader(std::string code) { fragmentCode_ = std::move(code); }

  // time, deltaTime, frame, resolution, bpm, phase on the current program.
  void SendDefaultUniforms(sdk::ShaderProgram& program);
  // One float uniform per parameter, named as the parameter.
  void SendParams(sdk::ShaderProgram& program);

  sdk::ShaderProgram& MainShader() { return mainShader_; }
  const sdk::FullscreenQuad& Quad() const { return quad_; }
  // The resources of the GL context this instance was set up in, while that
  // context is current; null otherwise.
  sdk::GLContextResources* CurrentContextResources() const;

 private:
  std::vector<std::string> ParamNames() const;

  sdk::GLContextUse context_;  // from GL set-up to GL teardown
  std::string fragmentCode_;
  sdk::ShaderProgram mainShader_;
  sdk::FullscreenQuad quad_;
  sdk::TextureSampler sampler_;
  bool glReady_ = false;
};

}  // namespace ffglqs
