// The motion field: where the picture's brightness changed this frame (raw
// motion) and a diffusing, fading trail of it, 480 texels across. Only in
// effects that switch the motion field on.
#pragma once

#include <GL/glew.h>

#include "fields/frame_context.h"
#include "fields/warm_up_counter.h"
#include "sdk/ping_pong.h"
#include "sdk/shader_program.h"

namespace fields {

class MotionFieldPass {
 public:
  // Releases and makes the pair, cleared, so the first trail starts from
  // nothing; detection restarts. False, with nothing left behind, on failure.
  bool Create(Size size);
  void Release() { pair_.Release(); }
  bool Exists() const { return pair_.BothExist(); }

  // sens: Motion_Sens; decay: the trail kept this frame.
  void Run(const FrameContext& frame, sdk::ShaderProgram& program, float sens, float decay);

  GLuint Texture() const { return pair_.Newer().TextureId(); }

 private:
  sdk::PingPongPair pair_;
  WarmUpCounter warmUp_;
};

}  // namespace fields
