/*
 * Runs the GL side of a frame: LoadInput uploads the premultiplied picture, DrawPlugin or DrawCopy
 * renders it into the output framebuffer, and ReadOutput fetches the result. Open or Attach comes
 * first, and both draws start from BindOutput, so they meet the same cleared target. Close undoes
 * the setup, even one that stopped halfway.
 */
#include "tools/fxrender/host_stage.h"

#include <GL/glew.h>

#include "tools/fxrender/compositing.h"

namespace fxrender {

bool HostStage::Open(uint32_t width, uint32_t height, PluginSession* session, std::string* error) {
  context_ = hostkit::HeadlessGLContext::Create(error);
  if (!context_) {
    *error = "no OpenGL 4.1 context: " + *error;
    return false;
  }
  return Attach(width, height, session, error);
}

bool HostStage::Attach(uint32_t width, uint32_t height, PluginSession* session,
                       std::string* error) {
  // Set before anything can fail, so that Close also cleans up after a partial Attach.
  attached_ = true;
  output_ = hostkit::HostFramebuffer::Create(width, height,
                                             hostkit::HostFramebuffer::Format::kRGBA8, error);
  if (output_.Fbo() == 0 || !copy_.Create(error)) return false;
  if (session != nullptr && !session->Instantiate(width, height, error)) return false;
  // Kept only once instantiated, so Close leaves alone a session whose Instantiate failed.
  session_ = session;
  return true;
}

bool HostStage::Resize(uint32_t width, uint32_t height, std::string* error) {
  if (width == output_.Width() && height == output_.Height()) return true;
  output_.Release();
  output_ = hostkit::HostFramebuffer::Create(width, height,
                                             hostkit::HostFramebuffer::Format::kRGBA8, error);
  if (output_.Fbo() == 0) return false;
  return session_ == nullptr || session_->Resize(width, height, error);
}

void HostStage::LoadInput(const hostkit::Image& straight) {
  const hostkit::Image premultiplied = Premultiply(straight);
  const hostkit::InputTexture current = input_.AsInput();
  // Id 0 means no picture is loaded yet; a picture of the same size reuses the texture.
  if (input_.Id() == 0 || current.width != straight.width || current.height != straight.height) {
    input_.Release();
    input_ = hostkit::HostTexture::CreateRGBA8(premultiplied);
  } else {
    input_.Update(premultiplied);
  }
}

// A host hands the plug-in its framebuffer bound, with the viewport covering
// it and its old content cleared.
void HostStage::BindOutput() const {
  glBindFramebuffer(GL_FRAMEBUFFER, output_.Fbo());
  glViewport(0, 0, static_cast<GLsizei>(output_.Width()), static_cast<GLsizei>(output_.Height()));
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

// Needs a session from Attach; with none, DrawCopy is the draw to call.
bool HostStage::DrawPlugin(std::string* error) {
  BindOutput();
  return session_->Process(input_.AsInput(), output_.Fbo(), error);
}

void HostStage::DrawCopy() {
  BindOutput();
  copy_.Draw(input_.AsInput(), output_.Fbo(), output_.Width(), output_.Height());
}

void HostStage::Finish() const { glFinish(); }

hostkit::Image HostStage::ReadOutput() const { return output_.Read(); }

std::string HostStage::RendererName() const {
  // glGetString gives null on an error, and a std::string cannot be built from null.
  const GLubyte* renderer = glGetString(GL_RENDERER);
  return renderer != nullptr ? reinterpret_cast<const char*>(renderer) : "unknown renderer";
}

void HostStage::Close() {
  if (!attached_) return;
  attached_ = false;
  // The deletes below act on the current context. After a plain Attach, context_ is null and the
  // caller's context is used.
  if (context_) context_->MakeCurrent();
  if (session_ != nullptr) session_->Close();
  session_ = nullptr;
  copy_.Release();
  input_.Release();
  output_.Release();
  // Last, because the releases above still need the context.
  context_.reset();
}

}  // namespace fxrender
