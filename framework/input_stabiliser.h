// The stabilisation group: the input stabiliser, which smooths the input's
// alpha over time, and the framework's motion reveal that compares its two
// consecutive frames.
#pragma once

#include <GL/glew.h>

#include "framework/frame_context.h"
#include "framework/framework_programs.h"
#include "sdk/plugin_manager.h"

namespace fx {

class InputStabiliser {
 public:
  // Decides, sizes and draws the group for this frame; when the stabiliser
  // ran, frame.currentInput becomes the stabilised copy.
  void Run(FrameContext& frame, FrameworkPrograms& programs, const CFFGLPluginManager& params,
           bool frameworkReveal, float frameInterval);

  // GL teardown: both pairs released, the flags and remembered size cleared.
  void Release();

  // The newer reveal target, or 0 when there is none.
  GLuint RevealField() const;
};

}  // namespace fx
