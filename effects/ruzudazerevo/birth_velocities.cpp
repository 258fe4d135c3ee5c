/*
 * Copies the physics field into one half-float target per generation, and only when that
 * generation's counter differs from the one recorded for its target, so a copy stays frozen until
 * the next step.
 */
#include "effects/ruzudazerevo/birth_velocities.h"

#include "framework/framework_programs.h"
#include "ruzudazerevo_glsl.h"
#include "sdk/pass_drawing.h"

namespace ruzudazerevo {

bool BirthVelocities::Initialise() {
  return fx::CompileFrameworkProgram(copy_, ruzudazerevo_glsl::birth_velocity_frag_glsl);
}

void BirthVelocities::Release() {
  copy_.Release();
  for (sdk::RenderTarget& target : targets_) target.Release();
  held_ = {};
}

void BirthVelocities::Update(const sdk::FullscreenQuad& quad, GLuint physicsField,
                             fields::Size fieldSize,
                             const std::array<int64_t, kGenerations>& counters) {
  if (!copy_.IsReady() || physicsField == 0 || fieldSize.IsEmpty()) return;
  for (int generation = 0; generation < kGenerations; ++generation) {
    sdk::RenderTarget& target = targets_[generation];
    if (target.Width() != fieldSize.width || target.Height() != fieldSize.height) {
      target.Release();
      // Cleared before Create, so a target that could not be made is not taken for a filled one.
      held_[generation].reset();
      if (!target.Create(fieldSize.width, fieldSize.height, GL_RGBA16F)) continue;
    }
    // Held counters 4, 4, 3 against new ones 5, 4, 3 redraw target 0 alone; an empty entry equals
    // no counter, so a fresh target is copied at once.
    if (held_[generation] == counters[generation]) continue;
    sdk::DrawPass(quad, copy_, target, {sdk::Input(copy_units::kPhysicsField, physicsField)},
                  [](sdk::ShaderProgram&) {});
    held_[generation] = counters[generation];
  }
}

}  // namespace ruzudazerevo
