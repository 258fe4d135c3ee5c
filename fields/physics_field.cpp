#include "fields/physics_field.h"

#include <algorithm>

#include "sdk/pass_drawing.h"

namespace fields {

bool PhysicsFieldStep::Create(Size size, bool withInertiaField) {
  Release();
  bool made = position_.Create(size.width, size.height, GL_RGBA16F) &&
              velocity_.Create(size.width, size.height, GL_RGBA16F);
  // The inertia field is written before it is read, so it is not cleared.
  if (made && withInertiaField) made = inertia_.Create(size.width, size.height, GL_RGBA16F);
  if (!made) {
    Release();
    return false;
  }
  for (sdk::PingPongPair* pair : {&position_, &velocity_}) {
    ClearTarget((*pair)[0]);
    ClearTarget((*pair)[1]);
  }
  warmUp_.Restart();
  return true;
}

void PhysicsFieldStep::Release() {
  position_.Release();
  velocity_.Release();
  inertia_.Release();
}

void PhysicsFieldStep::Run(const FrameContext& frame, sdk::ShaderProgram& program, GLuint maskField,
                           float frameInterval, float inertia) {
  const auto drawStage = [&](const sdk::RenderTarget& target, float stage) {
    DrawPass(*frame.quad, program, target,
             {{"fieldTex", 0, maskField},
              {"physTex", 1, position_.Newer().TextureId()},
              {"physVTex", 2, velocity_.Newer().TextureId()}},
             [&](sdk::ShaderProgram& p) {
               p.Set("fieldTexel", frame.fieldTexel[0], frame.fieldTexel[1]);
               p.Set("dt", frameInterval);
               p.Set("warm", warmUp_.Uniform());
               p.Set("inertia", inertia);
               p.Set("stage", stage);
             });
  };
  drawStage(velocity_.Older(), 0.0f);
  drawStage(position_.Older(), 1.0f);
  position_.Flip();
  velocity_.Flip();
  warmUp_.Step();
}

void PhysicsFieldStep::RunInertiaLowpass(const FrameContext& frame, sdk::ShaderProgram& program) {
  // The disc is kept circular on screen.
  const float aspectYX = static_cast<float>(frame.hostViewport[3]) /
                         static_cast<float>(std::max(1, frame.hostViewport[2]));
  DrawPass(*frame.quad, program, inertia_, {{"physTex", 0, position_.Newer().TextureId()}},
           [&](sdk::ShaderProgram& p) { p.Set("aspYX", aspectYX); });
}

}  // namespace fields
