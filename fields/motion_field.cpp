/*
 * Keeps two targets that swap roles: the mask pass reads the newer and draws into the older with
 * the uniforms set here, then Advance makes that one the newer.
 */
#include "fields/motion_field.h"

#include "sdk/pass_drawing.h"

namespace fields {

bool MotionFieldPass::Create(Size size) {
  if (!pair_.Create(size.width, size.height, GL_RGBA16F)) {
    pair_.Release();
    return false;
  }
  ClearTarget(pair_[0]);
  ClearTarget(pair_[1]);
  warmUp_.Restart();
  return true;
}

bool MotionFieldPass::AttachMaskOutput(GLuint maskTexture) {
  // Both, since each flip changes which framebuffer the mask pass draws into.
  return sdk::AttachExtraOutputs(pair_[0], {maskTexture}) &&
         sdk::AttachExtraOutputs(pair_[1], {maskTexture});
}

void MotionFieldPass::SetUniforms(sdk::ShaderProgram& program, float sens, float decay,
                                  float subjectKeep) const {
  program.Set("sens", sens);
  program.Set("decay", decay);
  program.Set("subjectKeep", subjectKeep);
  program.Set("warm", warmUp_.Uniform());
}

void MotionFieldPass::Advance() {
  // Flipping before the draw would make it read the older field and overwrite the newer.
  pair_.Flip();
  warmUp_.Step();
}

}  // namespace fields
