#include "fields/physics_field.h"

#include <algorithm>
#include <array>

#include "fields/analysis_units.h"
#include "sdk/pass_drawing.h"

namespace fields {

bool PhysicsFieldStep::Create(Size size, bool withInertiaField) {
  Release();
  bool made = position_.Create(size.width, size.height, GL_RGBA16F) &&
              velocity_.Create(size.width, size.height, GL_RGBA16F);
  // The physics writes both pairs from one evaluation: the velocity target's
  // framebuffer draws into the position target of the same index as well.
  for (int index : {0, 1}) {
    made = made && sdk::AttachExtraOutputs(velocity_[index], {position_[index].TextureId()});
  }
  // Half floats, as the targets they are copied from.
  made = made && flowInputs_.Create(size.width, size.height, GL_RGBA16F) &&
         neighbourInputs_.Create(size.width, size.height, GL_RGBA16F);
  made = made && flowTiles_.Create(velocity_[0], velocity_[1]);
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

// The framebuffers holding a second output go first.
void PhysicsFieldStep::Release() {
  velocity_.Release();
  position_.Release();
  flowInputs_.Release();
  neighbourInputs_.Release();
  inertia_.Release();
  flowTiles_.Release();
}

void PhysicsFieldStep::Run(const FrameContext& frame, FieldPrograms& programs, GLuint maskField,
                           float frameInterval, float inertia) {
  TileStencil::Scope stencil(velocity_.Older());
  flowTiles_.Run(stencil, frame, programs, maskField, velocity_.Older());
  const std::array<sdk::PassInput, 5> inputs = {
      Input(units::kPhysicsMaskField, maskField),
      Input(units::kPhysicsPosition, position_.Newer().TextureId()),
      Input(units::kPhysicsVelocity, velocity_.Newer().TextureId()),
      Input(units::kPhysicsFlowInputs, flowInputs_.TextureId()),
      Input(units::kPhysicsNeighbourInputs, neighbourInputs_.TextureId())};
  // Each texel is drawn by exactly one of the two: the full program on the
  // tiles where the flow measurement can count, the quiet one on the others.
  // One index names the newer target of both pairs, so the older velocity
  // target's framebuffer also holds the older position target.
  TileStencil::DrawSplit(
      stencil, programs.physics, programs.physicsQuietWindow, [&](sdk::ShaderProgram& program) {
        DrawPass(*frame.quad, program, velocity_.Older(), inputs, [&](sdk::ShaderProgram& p) {
          p.Set("fieldTexel", frame.fieldTexel[0], frame.fieldTexel[1]);
          p.Set("dt", frameInterval);
          p.Set("warm", warmUp_.Uniform());
          p.Set("inertia", inertia);
          p.Set("quietWindowSum", 0.0f);
        });
      });
  position_.Flip();
  velocity_.Flip();
  warmUp_.Step();
}

void PhysicsFieldStep::RunInertiaLowpass(const FrameContext& frame, sdk::ShaderProgram& program) {
  // The disc is kept circular on screen.
  const float aspectYX = static_cast<float>(frame.hostViewport[3]) /
                         static_cast<float>(std::max(1, frame.hostViewport[2]));
  DrawPass(*frame.quad, program, inertia_,
           {Input(units::kLowpassPosition, position_.Newer().TextureId())},
           [&](sdk::ShaderProgram& p) { p.Set("aspYX", aspectYX); });
}

}  // namespace fields
