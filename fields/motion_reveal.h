// The framework's motion reveal: marks where enough neighbouring texels of the
// stabilised input changed since the previous frame, with a blurred, fading
// trail, at the stabiliser pair's size. The main wrapper shows the untouched
// input wherever the trail is empty.
#pragma once

#include <GL/glew.h>

#include "fields/frame_context.h"
#include "fields/warm_up_counter.h"
#include "sdk/ping_pong.h"
#include "sdk/render_target.h"
#include "sdk/shader_program.h"

namespace fields {

class MotionReveal {
 public:
  // Detection waits two frames again (the reveal starts after a pause, or the
  // pictures it compares were remade).
  void Restart() { warmUp_.Restart(); }
  // The pair is made again, at the stabiliser pair's size, when next needed.
  void Release() { pair_.Release(); }

  // current: the stabilised picture just written; previous: the one before.
  // Makes the pair first when it is missing; false, drawing nothing, when it
  // cannot be made.
  bool Run(const FrameContext& frame, sdk::ShaderProgram& program, const sdk::RenderTarget& current,
           const sdk::RenderTarget& previous, bool stabiliserWarm, float threshold, float decay);

  // The newer reveal target, or 0 when there is none.
  GLuint Texture() const { return pair_.BothExist() ? pair_.Newer().TextureId() : 0; }

 private:
  bool EnsurePair(int width, int height);

  sdk::PingPongPair pair_;
  WarmUpCounter warmUp_;
};

}  // namespace fields
