// What one frame has worked out before its passes run, shared by every pass
// of the frame.
#pragma once

#include <GL/glew.h>

#include "fields/frame_sizes.h"
#include "sdk/fullscreen_quad.h"

namespace fields {

// The parameters the framework's passes read, read once at the start of the
// frame. Each reader has its own fallback for a parameter the effect lacks:
// the motion field and the reveal read the same two parameters and fall back
// to different values on purpose.
struct FrameParams {
  float maskSource = 0.0f;
  bool personScope = true;  // no Scope parameter counts as "Person"
  float lumaKey = 0.12f;
  float edgeSmooth = 0.8f;
  float motionMode = 0.0f;
  float motion = 1.0f;
  float inertia = 1.0f;
  float studio3D = 0.0f;
  float motionFieldSens = 0.5f;
  float motionFieldDecay = 0.9f;
  float revealSens = 0.6f;
  float revealDecay = 0.92f;
  bool hasRenderScale = false;
  float renderScale = 0.0f;  // the Render_Scale option's value when there is one
  // The effect's history-interval parameter, when it declared one.
  bool hasHistoryParameter = false;
  float historyParameter = 0.0f;
  float debris = 0.0f;    // Debris
  float material = 0.0f;  // Material: "None"
  float collide = 1.0f;   // Collide
  float ground = 1.0f;    // Ground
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
  float memoryBeatClock = 0.0f;  // bar count + bar phase before this frame's wrap
  float mainBeatClock = 0.0f;    // the same after it

  // The input every pass after the stabiliser reads: the host's texture or
  // the stabilised copy (same layout, same maxUV).
  GLuint currentInput = 0;
};

}  // namespace fields
