// The texture unit of every sampler the framework sets on the main, pre and
// state programs, the same unit in each program, and the one way those
// programs get their textures: every sampler of the table is bound on every
// pass, with texture 0 for a feature that is off, so no sampler is left on
// unit 0 reading the input picture. The analysis programs' units are the
// fields' part of the table (fields/analysis_units.h).
#pragma once

#include <GL/glew.h>

#include <array>
#include <cstddef>

#include "fields/analysis_units.h"
#include "sdk/pass_drawing.h"

namespace fx {

using fields::Input;
using fields::SamplerUnit;

namespace units {
inline constexpr SamplerUnit kInput{"inputTexture", 0};
inline constexpr SamplerUnit kMaskField{"maskField", 1};
// The host's own input texture, untouched by the stabiliser, for Mix.
inline constexpr SamplerUnit kHostInput{"hostInputTexture", 2};
inline constexpr SamplerUnit kMotionField{"motionField", 3};
inline constexpr SamplerUnit kPre{"preTex", 4};
inline constexpr SamplerUnit kPhysField{"physField", 5};
inline constexpr SamplerUnit kRevealField{"revealField", 6};
// A layer the effect drew before the main pass (FXBase::SetEffectLayer).
inline constexpr SamplerUnit kEffectLayer{"effectLayer", 7};
inline constexpr SamplerUnit kState{"stateTex", 8};
inline constexpr SamplerUnit kEcho[4] = {
    {"echoTex0", 9}, {"echoTex1", 10}, {"echoTex2", 11}, {"echoTex3", 12}};
inline constexpr SamplerUnit kInertiaField{"inertiaField", 15};
}  // namespace units

// The output blit: the scaled main output it stretches over the host's viewport.
namespace blit_units {
inline constexpr SamplerUnit kScaledOutput{"src", 0};
}  // namespace blit_units

// The textures of one pass of a framework-fed program; 0 where the feature is
// off or the program must not read it (the pre pass's own target).
struct FrameworkTextures {
  GLuint input = 0;
  GLuint hostInput = 0;
  GLuint maskField = 0;
  GLuint motionField = 0;
  GLuint physField = 0;
  GLuint inertiaField = 0;
  GLuint revealField = 0;
  GLuint echo[4] = {0, 0, 0, 0};
  GLuint state = 0;
  GLuint pre = 0;
  GLuint effectLayer = 0;
};

inline constexpr size_t kFrameworkSamplerCount = 14;

// Every sampler of the table with its texture, in the order the main pass
// binds them.
std::array<sdk::PassInput, kFrameworkSamplerCount> FrameworkInputs(
    const FrameworkTextures& textures);

}  // namespace fx
