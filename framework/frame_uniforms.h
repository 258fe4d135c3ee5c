// The frame's uniforms as every program of an effect gets them, for the size
// it draws: `resolution` (that size), `maxUV` (the used part of the input
// texture) and `fieldTexel` (one field texel in uv). A program that does not
// declare one of them is left without it.
#pragma once

#include "fields/frame_context.h"
#include "fields/frame_sizes.h"
#include "sdk/shader_program.h"

namespace fx {

void SetFrameUniforms(sdk::ShaderProgram& program, const fields::FrameContext& frame,
                      fields::Size drawn);

}  // namespace fx
