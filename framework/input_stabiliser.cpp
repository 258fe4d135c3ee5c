#include "framework/input_stabiliser.h"

#include <algorithm>

#include "fields/analysis_units.h"
#include "fields/per_frame_factors.h"
#include "framework_glsl.h"
#include "sdk/pass_drawing.h"

namespace fx {
namespace {

// The host texture's whole allocated area, so the copy keeps its layout and
// maxUV stays valid; below full render scale no larger than the scaled size.
fields::Size StabilisedPairSize(const fields::FrameContext& frame) {
  fields::Size size{std::max(1, frame.inputAllocated.width),
                    std::max(1, frame.inputAllocated.height)};
  if (frame.renderScale < 0.999f) {
    size.width = std::min(size.width, frame.scaled.size.width);
    size.height = std::min(size.height, frame.scaled.size.height);
  }
  return size;
}

}  // namespace

void InputStabiliser::UpdateFlags(bool stabilisationWanted, bool revealWanted) {
  if (revealWanted) {
    if (!stabiliserActive_) {
      warmUp_.Restart();
      reveal_.Restart();
    }
    if (!revealActive_) reveal_.Restart();
    stabiliserActive_ = true;
    revealActive_ = true;
  } else if (stabilisationWanted) {
    if (!stabiliserActive_) {
      warmUp_.Restart();
      reveal_.Restart();
    }
    stabiliserActive_ = true;
    revealActive_ = false;
  } else {
    stabiliserActive_ = false;
    revealActive_ = false;
  }
}

bool InputStabiliser::EnsurePair(const fields::FrameContext& frame) {
  const fields::Size size = StabilisedPairSize(frame);
  if (size == pairSize_ && pair_.BothExist()) return true;
  // The reveal compares pictures of this pair, so it starts again with it.
  reveal_.Release();
  reveal_.Restart();
  warmUp_.Restart();
  if (!pair_.Create(size.width, size.height, GL_RGBA8)) {
    pair_.Release();
    pairSize_ = {};
    return false;
  }
  // Nearly transparent pixels take their colour from the previous picture,
  // even during warm-up: start from transparent black, not from whatever the
  // new textures hold.
  ClearTarget(pair_[0]);
  ClearTarget(pair_[1]);
  pairSize_ = size;
  return true;
}

void InputStabiliser::Run(fields::FrameContext& frame, FrameworkPrograms& programs,
                          bool frameworkReveal, float frameInterval) {
  const fields::FrameParams& standard = frame.params;
  const bool stabilisationWanted = standard.personScope && standard.edgeSmooth > 0.001f;
  const bool revealWanted =
      frameworkReveal && standard.motionMode > 0.5f && standard.motion > 0.001f;
  UpdateFlags(stabilisationWanted, revealWanted);
  if (!stabilisationWanted && !revealWanted) return;
  // Without the pair the frame goes on with the host's texture.
  if (!EnsurePair(frame)) return;

  DrawPass(*frame.quad, programs.inputStabiliser, pair_.Older(),
           {fields::Input(fields::units::kInputPicture, frame.hostInputTexture),
            fields::Input(fields::units::kPrevious, pair_.Newer().TextureId())},
           [&](sdk::ShaderProgram& p) {
             p.Set("amin", fields::StabiliserAmin(standard.edgeSmooth, frameInterval));
             p.Set("warm", warmUp_.Uniform());
           });
  pair_.Flip();
  warmUp_.Step();
  frame.currentInput = pair_.Newer().TextureId();

  if (revealWanted && EnsureFirstUseProgram(programs.reveal, programs.revealFailed,
                                            fxglsl::analysis_reveal_frag_glsl)) {
    const float threshold = 0.14f - 0.11f * standard.revealSens;
    const float decay = fields::TrailDecay(standard.revealDecay, frameInterval);
    reveal_.Run(frame, programs.reveal, pair_.Newer(), pair_.Older(), warmUp_.IsWarm(), threshold,
                decay);
  }
}

void InputStabiliser::Release() {
  pair_.Release();
  reveal_.Release();
  pairSize_ = {};
  stabiliserActive_ = false;
  revealActive_ = false;
}

GLuint InputStabiliser::RevealField() const { return reveal_.Texture(); }

}  // namespace fx
