// A plain copy of the input texture into a framebuffer, drawn the way a
// minimal effect would draw it: the baseline for --bench and the renderer
// for --bypass.
#pragma once

#include <cstdint>
#include <string>

#include "tools/fxrender/gl_program.h"
#include "tools/hostkit/ffgl_host.h"

namespace fxrender {

class PassThrough {
 public:
  // Needs the GL context current.
  bool Create(std::string* error);
  void Draw(const hostkit::InputTexture& input, uint32_t fbo, uint32_t width,
            uint32_t height) const;
  void Release();

 private:
  HostProgram program_;
  int inputLocation_ = -1;
  int maxUvLocation_ = -1;
};

}  // namespace fxrender
