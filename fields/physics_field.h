// The physics field: the body's velocity measured from the mask field's
// motion, and a damped spring the body's acceleration drags along; for
// effects with generic inertia also the low-passed spring displacement.
#pragma once

#include <GL/glew.h>

#include "fields/field_programs.h"
#include "fields/flow_window_tiles.h"
#include "fields/frame_context.h"
#include "fields/warm_up_counter.h"
#include "sdk/ping_pong.h"
#include "sdk/render_target.h"
#include "sdk/shader_program.h"

namespace fields {

// What the physics samples around each texel, gathered per frame by the field
// stabiliser from the smoothed field it writes and the physics' previous
// targets: one fetch per sample instead of two.
struct PhysicsInputs {
  GLuint previousPosition = 0;
  GLuint previousVelocity = 0;
  const sdk::RenderTarget* flow = nullptr;        // (soft mask, luma, previous both)
  const sdk::RenderTarget* neighbours = nullptr;  // (soft mask, previous body velocity, 0)
};

class PhysicsFieldStep {
 public:
  // Releases and makes both pairs, cleared, and the inertia field when asked
  // for; the physics restarts. False, with nothing left behind, on failure.
  bool Create(Size size, bool withInertiaField);
  void Release();
  bool Exists(bool withInertiaField) const {
    return position_.BothExist() && velocity_.BothExist() && flowInputs_.Exists() &&
           neighbourInputs_.Exists() && flowTiles_.Exists() &&
           (!withInertiaField || inertia_.Exists());
  }

  // Writes the spring velocity and the signal it tracked into the velocity
  // pair, the body velocity and the displacement into the position pair, both
  // from the previous frame's targets: each texel from one evaluation, with
  // the flow window evaluated only where it sees the signal.
  void Run(const FrameContext& frame, FieldPrograms& programs, GLuint maskField,
           float frameInterval, float inertia);
  // Where the field stabiliser gathers this frame's inputs, before Run.
  PhysicsInputs Inputs() const {
    return {position_.Newer().TextureId(), velocity_.Newer().TextureId(), &flowInputs_,
            &neighbourInputs_};
  }
  // Low-passes the displacement just written into the inertia field.
  void RunInertiaLowpass(const FrameContext& frame, sdk::ShaderProgram& program);

  // rg body velocity in uv per second, ba spring displacement in uv.
  GLuint Texture() const { return position_.Newer().TextureId(); }
  bool HasInertiaField() const { return inertia_.Exists(); }
  GLuint InertiaTexture() const { return inertia_.TextureId(); }

 private:
  // One index names the newer target of both pairs: they flip together.
  sdk::PingPongPair position_;
  sdk::PingPongPair velocity_;
  // What the physics samples, gathered per texel each frame.
  sdk::RenderTarget flowInputs_;
  sdk::RenderTarget neighbourInputs_;
  sdk::RenderTarget inertia_;
  FlowWindowTiles flowTiles_;
  WarmUpCounter warmUp_;
};

}  // namespace fields
