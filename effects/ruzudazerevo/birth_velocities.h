// The body's velocity at each generation's birth: the physics field copied at
// field size when the generation's counter steps, and kept for its whole life.
// A puff drifts with the velocity its birth point had then, one calm value,
// instead of following the measurement's frame-to-frame noise.
#pragma once

#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <optional>

#include "effects/ruzudazerevo/puff_generations.h"
#include "fields/frame_sizes.h"
#include "sdk/fullscreen_quad.h"
#include "sdk/pass_drawing.h"
#include "sdk/render_target.h"
#include "sdk/shader_program.h"

namespace ruzudazerevo {

// The copy program reads the physics field it copies.
namespace copy_units {
inline constexpr sdk::SamplerUnit kPhysicsField{"physField", 0};
}  // namespace copy_units

class BirthVelocities {
 public:
  BirthVelocities() = default;
  BirthVelocities(const BirthVelocities&) = delete;
  BirthVelocities& operator=(const BirthVelocities&) = delete;
  ~BirthVelocities() = default;  // no GL call: Release() gives everything back

  // GL set-up: the copy program.
  bool Initialise();
  // GL teardown; the generations are taken again afterwards.
  void Release();

  // Copies the physics field for each generation whose counter is not the one
  // it holds (all of them after a change of the field size).
  void Update(const sdk::FullscreenQuad& quad, GLuint physicsField, fields::Size fieldSize,
              const std::array<int64_t, kGenerations>& counters);

  // Generation's velocity field; 0 before its first copy.
  GLuint Texture(int generation) const { return targets_[generation].TextureId(); }

 private:
  sdk::ShaderProgram copy_;
  std::array<sdk::RenderTarget, kGenerations> targets_;
  // The counter of the generation each target holds; none before its first
  // copy or after the target is made anew.
  std::array<std::optional<int64_t>, kGenerations> held_{};
};

}  // namespace ruzudazerevo
