// Draws the plug-in's output into a rectangle of the window over a chosen
// background, optionally split with the input on the left.
#pragma once

#include <cstdint>
#include <string>

#include "tools/fxrender/background.h"
#include "tools/fxrender/gl_program.h"
#include "tools/hostkit/ffgl_host.h"

namespace fxview {

struct ViewRect {
  int x = 0;  // from the window's left and bottom, in pixels
  int y = 0;
  int width = 0;
  int height = 0;
};

struct ViewSettings {
  fxrender::Background background;
  bool split = false;
  float splitAt = 0.5f;  // of the view's width
};

class OutputView {
 public:
  // Needs the GL context current.
  bool Create(std::string* error);
  // Draws into the window's framebuffer (0); output and input are textures of
  // premultiplied pictures.
  void Draw(uint32_t outputTexture, const hostkit::InputTexture& input, const ViewRect& rect,
            const ViewSettings& settings) const;
  void Release();

 private:
  fxrender::HostProgram program_;
};

}  // namespace fxview
