// What a host owns around the plug-in: the input texture and the output
// framebuffer, plus the plain copy used by --bench and --bypass, and for
// fxrender the headless GL context they live in (fxview brings its window's).
// Frames are drawn either by the plug-in or by the copy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tools/fxrender/pass_through.h"
#include "tools/fxrender/plugin_session.h"
#include "tools/hostkit/headless_gl_context.h"
#include "tools/hostkit/host_framebuffer.h"
#include "tools/hostkit/host_texture.h"

namespace fxrender {

class HostStage {
 public:
  // session may be null (--bypass). Makes a headless context, then attaches.
  bool Open(uint32_t width, uint32_t height, PluginSession* session, std::string* error);
  // In the context current now: makes the output and the copy and
  // instantiates the plug-in for the output size.
  bool Attach(uint32_t width, uint32_t height, PluginSession* session, std::string* error);
  // A new output size: the framebuffer is made again and the plug-in told, as
  // hosts do when their composition is resized.
  bool Resize(uint32_t width, uint32_t height, std::string* error);
  // Replaces the input with a straight-alpha picture (premultiplied on the way,
  // as plug-ins expect); a picture of another size makes a new texture.
  void LoadInput(const hostkit::Image& straight);
  // Clears the output and lets the plug-in draw into it.
  bool DrawPlugin(std::string* error);
  void DrawCopy();
  // Waits for the GPU, so timings around a draw include its work.
  void Finish() const;
  hostkit::Image ReadOutput() const;
  const hostkit::HostFramebuffer& Output() const { return output_; }
  // The premultiplied input as the plug-in receives it.
  hostkit::InputTexture Input() const { return input_.AsInput(); }
  std::string RendererName() const;
  // Deinstantiates the plug-in and releases every GL object, in that order;
  // needs its context current when it did not make the context itself.
  void Close();

 private:
  void BindOutput() const;

  std::unique_ptr<hostkit::HeadlessGLContext> context_;
  hostkit::HostFramebuffer output_;
  hostkit::HostTexture input_;
  PassThrough copy_;
  PluginSession* session_ = nullptr;
  bool attached_ = false;
};

}  // namespace fxrender
