// What one frame has worked out before its passes run, shared by every pass
// of the frame.
#pragma once

#include <GL/glew.h>

#include "fields/frame_sizes.h"
#include "sdk/fullscreen_quad.h"

namespace fx {

// Standard parameters as read this frame (fallbacks applied where the effect
// lacks one).
struct FrameParams {
  float maskSource = 0.0f;
  bool personScope = true;  // no Scope parameter counts as "Person"
  float lumaKey = 0.12f;
  float edgeSmooth = 0.8f;
  float motionMode = 0.0f;
  float motion = 1.0f;
  float inertia = 1.0f;
};

struct FrameContext {
  const sdk::FullscreenQuad* quad = nullptr;
  FrameParams params;

  GLuint hostInputTexture = 0;
  Size inputAllocated;  // the host texture's full size
  float maxUV[2] = {1.0f, 1.0f};

  Size fieldSize;  // from the viewport the host last gave the plug-in
  float fieldTexel[2] = {1.0f / kFieldWidth, 1.0f / 16.0f};

  GLint hostViewport[4] = {0, 0, 0, 0};  // as queried at the start of the frame
  float renderScale = 1.0f;
  ScaledSize scaled;
  bool inertiaLowpassWanted = false;

  double hostTime = 0.0;
  // The input every pass after the stabiliser reads: the host's texture or
  // the stabilised copy (same layout, same maxUV).
  GLuint currentInput = 0;

  void RestoreHostViewport() const {
    glViewport(hostViewport[0], hostViewport[1], hostViewport[2], hostViewport[3]);
  }
};

}  // namespace fx
