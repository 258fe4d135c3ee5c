// The mask field: the input reduced to 480 texels across (mask coverage and
// luma), blurred twice along each axis and smoothed over time. Effects see
// the newer target of the smoothed pair.
#pragma once

#include <GL/glew.h>

#include "fields/blur_tiles.h"
#include "fields/field_programs.h"
#include "fields/frame_context.h"
#include "fields/motion_field.h"
#include "fields/physics_field.h"
#include "fields/warm_up_counter.h"
#include "sdk/ping_pong.h"
#include "sdk/render_target.h"

namespace fields {

// What the mask pass keys on this frame.
struct MaskSettings {
  float maskMode = 0.0f;  // 0 alpha, 1 luma key, 2 whole picture
  float lumaKey = 0.12f;
  float amin = 1.0f;  // the field stabiliser's easing; 1 passes the field through
};

// This frame's motion field, drawn by the mask pass from the same input taps.
struct MotionOutput {
  MotionFieldPass* field;
  float sens;         // Motion_Sens
  float decay;        // the trail kept this frame
  float subjectKeep;  // the eased moving subject kept this frame
};

class MaskFieldChain {
 public:
  // Releases and makes the four targets; the smoothing restarts. False, with
  // nothing left behind, when a target cannot be made.
  bool Create(Size size);
  void Release();
  bool Exists() const {
    return mask_.Exists() && scratch_.Exists() && smoothed_.BothExist() && blurTiles_.Exists();
  }

  // Connects, once the targets are made, the passes the chain draws into
  // besides its own targets: the motion field the mask pass also writes and
  // the physics' inputs the field stabiliser gathers. Attached once rather
  // than each frame, as attaching costs the driver more than the draw. Either
  // may be null. False when a framebuffer cannot draw to them.
  bool Connect(MotionFieldPass* motion, const PhysicsInputs* physics);

  // Mask pass (with the motion field when `motion` is given and its pass is
  // the one connected), horizontal and vertical blur, field stabiliser
  // (gathering the physics' inputs when they are connected; `physics` gives
  // the previous frame's physics it reads).
  void Run(const FrameContext& frame, FieldPrograms& programs, const MaskSettings& settings,
           const MotionOutput* motion, const PhysicsInputs* physics);

  // The smoothed field effects read.
  GLuint Texture() const { return smoothed_.Newer().TextureId(); }
  // The blurred field before the smoothing, and the tiles the blur kernels
  // drew on this frame.
  GLuint BlurredTexture() const { return mask_.TextureId(); }
  GLuint BlurTileTexture() const { return blurTiles_.Texture(); }

 private:
  sdk::RenderTarget mask_;     // the raw mask, later the blurred field
  sdk::RenderTarget scratch_;  // the horizontal blur
  sdk::PingPongPair smoothed_;
  BlurTiles blurTiles_;  // the stencil of both blur targets
  WarmUpCounter warmUp_;
  const MotionFieldPass* connectedMotion_ = nullptr;
};

}  // namespace fields
