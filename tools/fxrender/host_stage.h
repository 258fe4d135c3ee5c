// What fxrender owns as a host: the headless GL context, the input texture
// and the output framebuffer, plus the plain copy used by --bench and
// --bypass. Frames are drawn either by the plug-in or by the copy.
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
  // session may be null (--bypass). Instantiates the plug-in for the output size.
  bool Open(uint32_t width, uint32_t height, PluginSession* session, std::string* error);
  // Replaces the input with a straight-alpha picture (premultiplied on the way,
  // as plug-ins expect); the first picture fixes the input size.
  void LoadInput(const hostkit::Image& straight);
  // Clears the output and lets the plug-in draw into it.
  bool DrawPlugin(std::string* error);
  void DrawCopy();
  // Waits for the GPU, so timings around a draw include its work.
  void Finish() const;
  hostkit::Image ReadOutput() const;
  std::string RendererName() const;
  // Deinstantiates the plug-in and releases every GL object, in that order.
  void Close();

 private:
  void BindOutput() const;

  std::unique_ptr<hostkit::HeadlessGLContext> context_;
  hostkit::HostFramebuffer output_;
  hostkit::HostTexture input_;
  PassThrough copy_;
  PluginSession* session_ = nullptr;
};

}  // namespace fxrender
