// The texture unit of every sampler of the analysis programs (the fields'
// passes and the framework's stabilisation group), each program numbering
// its own samplers from 0. Every pass binds all the samplers of its program
// from here, so none is left reading whatever unit 0 holds. The framework's
// table of effect-program units (framework/texture_units.h) includes this one.
#pragma once

#include <GL/glew.h>

#include "sdk/pass_drawing.h"

namespace fields {

using sdk::Input;
using sdk::SamplerUnit;

namespace units {
// Mask pass (with the motion field) and input stabiliser: the picture they
// reduce.
inline constexpr SamplerUnit kInputPicture{"inputTexture", 0};
// Separable blur.
inline constexpr SamplerUnit kBlurSource{"src", 0};
// Field stabiliser and motion reveal: this frame's picture or field.
inline constexpr SamplerUnit kCurrent{"curTex", 0};
// The temporal passes' previous frame: field and input stabiliser, motion
// field (in the mask pass), motion reveal.
inline constexpr SamplerUnit kPrevious{"prevTex", 1};
// Motion reveal: its own trail.
inline constexpr SamplerUnit kRevealHistory{"histTex", 2};
// Field stabiliser: the physics' previous targets, whose channels it gathers
// for the physics.
inline constexpr SamplerUnit kGatherPosition{"physTex", 2};
inline constexpr SamplerUnit kGatherVelocity{"physVTex", 3};
// Physics.
inline constexpr SamplerUnit kPhysicsMaskField{"fieldTex", 0};
inline constexpr SamplerUnit kPhysicsPosition{"physTex", 1};
inline constexpr SamplerUnit kPhysicsVelocity{"physVTex", 2};
inline constexpr SamplerUnit kPhysicsFlowInputs{"flowInputs", 4};
inline constexpr SamplerUnit kPhysicsNeighbourInputs{"neighbourInputs", 5};
// Flow window tiles: the mask field the physics reads.
inline constexpr SamplerUnit kTilesMaskField{"fieldTex", 0};
// Blur tiles: the raw mask, then the first draw's marks; the stencil marking
// pass: the blur's widened marks or the flow window tiles.
inline constexpr SamplerUnit kBlurTilesSource{"src", 0};
inline constexpr SamplerUnit kStencilTiles{"tiles", 0};
// Inertia low-pass: the position target just written.
inline constexpr SamplerUnit kLowpassPosition{"physTex", 0};
}  // namespace units

}  // namespace fields
