// The texture unit of every sampler of the debris programs, each program
// numbering its own from 0; every debris pass binds its program's samplers
// from here.
#pragma once

#include <array>

#include "debris/debris_state.h"
#include "debris/piece_layers.h"
#include "sdk/pass_drawing.h"

namespace debris::units {

using sdk::SamplerUnit;
using StageUnits = std::array<SamplerUnit, kStageCount>;

// The four state stages of a set, as a pass's inputs.
std::array<sdk::PassInput, kStageCount> StageInputs(const StageUnits& units, const StateSet& set);

namespace simulation {
inline constexpr SamplerUnit kPicture{"fxTex", 0};
inline constexpr StageUnits kStages = {{{"s0Tex", 1}, {"s1Tex", 2}, {"s2Tex", 3}, {"s3Tex", 7}}};
inline constexpr SamplerUnit kPhysicsField{"physTex", 4};
inline constexpr SamplerUnit kMaskField{"fieldTex", 5};
inline constexpr SamplerUnit kMotionField{"motionTex", 6};
}  // namespace simulation

namespace atlas {
inline constexpr SamplerUnit kPicture{"fxTex", 0};
inline constexpr SamplerUnit kPreviousAtlas{"prevAtlas", 1};
// Stages 0 and 2 of the set just written.
inline constexpr SamplerUnit kPositions{"s0Tex", 2};
inline constexpr SamplerUnit kSizes{"s2Tex", 3};
}  // namespace atlas

namespace reach {
inline constexpr StageUnits kStages = {{{"s0Tex", 0}, {"s1Tex", 1}, {"s2Tex", 2}, {"s3Tex", 3}}};
}  // namespace reach

namespace bin {
inline constexpr SamplerUnit kReach{"reachTex", 0};
}  // namespace bin

// The piece and floor-shadow programs, and the tests' direct loop.
namespace pieces {
inline constexpr SamplerUnit kPicture{"fxTex", 0};
inline constexpr SamplerUnit kAtlas{"atlasTex", 1};
inline constexpr StageUnits kStages = {{{"s0Tex", 2}, {"s1Tex", 3}, {"s2Tex", 4}, {"s3Tex", 5}}};
inline constexpr SamplerUnit kReach{"reachTex", 6};
}  // namespace pieces

namespace picture {
inline constexpr SamplerUnit kPicture{"fxTex", 0};
inline constexpr SamplerUnit kBins{"binTex", 1};
}  // namespace picture

namespace composite {
inline constexpr SamplerUnit kPicture{"fxTex", 0};
// By PieceLayer.
inline constexpr std::array<SamplerUnit, kLayerCount> kLayers = {
    {{"frontTex", 1}, {"backTex", 2}, {"glowFrontTex", 3}, {"glowBackTex", 4}}};
inline constexpr SamplerUnit kBins{"binTex", 5};
}  // namespace composite

}  // namespace debris::units
