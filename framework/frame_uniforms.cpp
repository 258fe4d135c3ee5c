/*
 * Sends `resolution` from the size the caller passes and the other two uniforms unchanged from the
 * shared frame context.
 */
#include "framework/frame_uniforms.h"

namespace fx {

void SetFrameUniforms(sdk::ShaderProgram& program, const fields::FrameContext& frame,
                      fields::Size drawn) {
  program.Set("resolution", static_cast<float>(drawn.width), static_cast<float>(drawn.height));
  program.Set("maxUV", frame.maxUV[0], frame.maxUV[1]);
  program.Set("fieldTexel", frame.fieldTexel[0], frame.fieldTexel[1]);
}

}  // namespace fx
