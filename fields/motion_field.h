// The motion field: where the picture's brightness changed this frame (raw
// motion) and a diffusing, fading trail of it, 480 texels across. Only in
// effects that switch the motion field on. The mask pass draws it, from the
// input taps it reads for the mask (MaskFieldChain).
#pragma once

#include <GL/glew.h>

#include "fields/frame_context.h"
#include "fields/warm_up_counter.h"
#include "sdk/ping_pong.h"
#include "sdk/render_target.h"
#include "sdk/shader_program.h"

namespace fields {

class MotionFieldPass {
 public:
  // Releases and makes the pair, cleared, so the first trail starts from
  // nothing; detection restarts. False, with nothing left behind, on failure.
  bool Create(Size size);
  void Release() { pair_.Release(); }
  bool Exists() const { return pair_.BothExist(); }

  // The mask pass draws into Target() and writes the mask as its second
  // output: both targets' framebuffers hold the mask texture as well.
  bool AttachMaskOutput(GLuint maskTexture);

  // This frame's motion goes into Target(), from the field in Previous().
  const sdk::RenderTarget& Target() const { return pair_.Older(); }
  GLuint Previous() const { return pair_.Newer().TextureId(); }
  // sens: Motion_Sens; decay: the trail kept this frame; subjectKeep: the
  // eased moving subject kept this frame (MovingSubjectKeep).
  void SetUniforms(sdk::ShaderProgram& program, float sens, float decay, float subjectKeep) const;
  // After this frame's motion was drawn: it becomes the field effects see.
  void Advance();

  GLuint Texture() const { return pair_.Newer().TextureId(); }

 private:
  sdk::PingPongPair pair_;
  WarmUpCounter warmUp_;
};

}  // namespace fields
