#include "fields/mask_field.h"

#include "fields/analysis_units.h"
#include "sdk/pass_drawing.h"

namespace fields {
namespace {

// Both blur passes: r blurred along `dir` into g and b on the first pass, the
// g and b of the first pass blurred along the other axis on the second; the
// kernels only on the texels the blur tiles mark. The quiet variant writes
// (r, 0, 0, a) of its source: on the first pass that is the raw mask's texel,
// and on the second it would write that same texel back over the raw mask,
// which the mask pass wrote with g and b 0. So the second pass leaves its
// quiet texels as they are.
void DrawBlur(TileStencil::Scope& stencil, const FrameContext& frame, FieldPrograms& programs,
              const sdk::RenderTarget& source, const sdk::RenderTarget& target, float dirX,
              float dirY, float passIndex) {
  const auto draw = [&](sdk::ShaderProgram& program) {
    DrawPass(*frame.quad, program, target, {Input(units::kBlurSource, source.TextureId())},
             [&](sdk::ShaderProgram& p) {
               p.Set("dir", dirX, dirY);
               p.Set("passIndex", passIndex);
             });
  };
  if (passIndex < 0.5f) {
    TileStencil::DrawSplit(stencil, programs.blur, programs.blurQuiet, draw);
  } else {
    TileStencil::DrawMarked(stencil, programs.blur, draw);
  }
}

}  // namespace

bool MaskFieldChain::Create(Size size) {
  Release();
  const bool made = mask_.Create(size.width, size.height, GL_RGBA16F) &&
                    scratch_.Create(size.width, size.height, GL_RGBA16F) &&
                    smoothed_.Create(size.width, size.height, GL_RGBA16F) &&
                    blurTiles_.Create(scratch_, mask_);
  if (!made) {
    Release();
    return false;
  }
  // Not cleared: the mask and blur passes overwrite their targets, and the
  // warm-up keeps the smoothing away from the older target.
  warmUp_.Restart();
  return true;
}

bool MaskFieldChain::Connect(MotionFieldPass* motion, const PhysicsInputs* physics) {
  connectedMotion_ = nullptr;
  if (motion != nullptr) {
    if (!motion->AttachMaskOutput(mask_.TextureId())) return false;
    connectedMotion_ = motion;
  }
  if (physics == nullptr) return true;
  for (int index : {0, 1}) {
    if (!sdk::AttachExtraOutputs(smoothed_[index],
                                 {physics->flow->TextureId(), physics->neighbours->TextureId()})) {
      return false;
    }
  }
  return true;
}

void MaskFieldChain::Release() {
  connectedMotion_ = nullptr;
  blurTiles_.Release();
  mask_.Release();
  scratch_.Release();
  smoothed_.Release();
}

void MaskFieldChain::Run(const FrameContext& frame, FieldPrograms& programs,
                         const MaskSettings& settings, const MotionOutput* motion,
                         const PhysicsInputs* physics) {
  const auto setMaskUniforms = [&](sdk::ShaderProgram& p) {
    p.Set("maxUV", frame.maxUV[0], frame.maxUV[1]);
    p.Set("fieldTexel", frame.fieldTexel[0], frame.fieldTexel[1]);
    p.Set("maskMode", settings.maskMode);
    p.Set("lumaKey", settings.lumaKey);
  };
  if (motion != nullptr && motion->field == connectedMotion_) {
    DrawPass(*frame.quad, programs.maskWithMotion, motion->field->Target(),
             {Input(units::kInputPicture, frame.currentInput),
              Input(units::kPrevious, motion->field->Previous())},
             [&](sdk::ShaderProgram& p) {
               setMaskUniforms(p);
               motion->field->SetUniforms(p, motion->sens, motion->decay, motion->subjectKeep);
             });
    motion->field->Advance();
  } else {
    DrawPass(*frame.quad, programs.mask, mask_, {Input(units::kInputPicture, frame.currentInput)},
             setMaskUniforms);
  }
  {
    TileStencil::Scope stencil(scratch_);
    blurTiles_.Mark(stencil, frame, programs, mask_, scratch_);
    DrawBlur(stencil, frame, programs, mask_, scratch_, frame.fieldTexel[0], 0.0f, 0.0f);
    DrawBlur(stencil, frame, programs, scratch_, mask_, 0.0f, frame.fieldTexel[1], 1.0f);
  }

  // Without the physics' targets connected the gathered copies go to no
  // output.
  DrawPass(*frame.quad, programs.fieldStabiliser, smoothed_.Older(),
           {Input(units::kCurrent, mask_.TextureId()),
            Input(units::kPrevious, smoothed_.Newer().TextureId()),
            Input(units::kGatherPosition, physics != nullptr ? physics->previousPosition : 0),
            Input(units::kGatherVelocity, physics != nullptr ? physics->previousVelocity : 0)},
           [&](sdk::ShaderProgram& p) {
             p.Set("amin", settings.amin);
             p.Set("warm", warmUp_.Uniform());
           });
  smoothed_.Flip();
  warmUp_.Step();
}

}  // namespace fields
