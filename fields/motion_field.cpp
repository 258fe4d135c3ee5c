#include "fields/motion_field.h"

#include "fields/analysis_units.h"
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

void MotionFieldPass::Run(const FrameContext& frame, sdk::ShaderProgram& program, float sens,
                          float decay) {
  DrawPass(*frame.quad, program, pair_.Older(),
           {Input(units::kInputPicture, frame.currentInput),
            Input(units::kPrevious, pair_.Newer().TextureId())},
           [&](sdk::ShaderProgram& p) {
             p.Set("maxUV", frame.maxUV[0], frame.maxUV[1]);
             p.Set("fieldTexel", frame.fieldTexel[0], frame.fieldTexel[1]);
             p.Set("sens", sens);
             p.Set("decay", decay);
             p.Set("warm", warmUp_.Uniform());
           });
  pair_.Flip();
  warmUp_.Step();
}

}  // namespace fields
