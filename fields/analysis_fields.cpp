/*
 * Runs the analysis passes of a frame in their order of dependence: the mask chain with its
 * optional motion field, then the physics, then the inertia low-pass. The mask chain also takes
 * the physics' targets as inputs, which ties the groups together, so they are made and released as
 * one. EnsureTargets has to succeed before Run does anything.
 */
#include "fields/analysis_fields.h"

#include "fields/per_frame_factors.h"

namespace fields {

bool AnalysisFields::EnsureTargets(Size fieldSize, bool motionEnabled, bool genericInertia) {
  const bool complete =
      mask_.Exists() && (!motionEnabled || motion_.Exists()) && physics_.Exists(genericInertia);
  if (fieldSize == size_ && complete) return true;

  // One missing target or a new size remakes everything, because the groups' framebuffers hold
  // each other's textures.
  Release();
  bool made = mask_.Create(fieldSize) && (!motionEnabled || motion_.Create(fieldSize)) &&
              physics_.Create(fieldSize, genericInertia);
  if (made) {
    // Connecting comes last, as it needs the motion and physics targets to exist already.
    const PhysicsInputs physicsInputs = physics_.Inputs();
    made = mask_.Connect(motionEnabled ? &motion_ : nullptr, &physicsInputs);
  }
  if (!made) {
    Release();
    return false;
  }
  // The first interval measured after this is 1/60 s, whatever time passed while the targets were
  // remade.
  interval_.Restart();
  size_ = fieldSize;
  return true;
}

void AnalysisFields::Run(const FrameContext& frame, FieldPrograms& programs, bool motionEnabled,
                         bool genericInertia) {
  if (size_.IsEmpty()) return;
  const FrameParams& standard = frame.params;
  // The passes before the physics step use the interval of the previous frame.
  const float previousInterval = interval_.Seconds();

  MaskSettings mask;
  // Outside the person scope the mode is fixed at 2, whatever the mask source says.
  mask.maskMode = standard.personScope ? standard.maskSource : 2.0f;
  mask.lumaKey = standard.lumaKey;
  mask.amin =
      standard.edgeSmooth > 0.001f ? StabiliserAmin(standard.edgeSmooth, previousInterval) : 1.0f;
  const MotionOutput motion{&motion_, standard.motionFieldSens,
                            TrailDecay(standard.motionFieldDecay, previousInterval),
                            MovingSubjectKeep(previousInterval)};
  // Taken before this frame's physics step, so the mask chain gathers from the targets of the
  // previous one.
  const PhysicsInputs physicsInputs = physics_.Inputs();
  mask_.Run(frame, programs, mask, motionEnabled && motion_.Exists() ? &motion : nullptr,
            &physicsInputs);

  // From here on the interval is this frame's. Host times of 10.0 and 10.1 s give 0.1 s, which is
  // clamped to 1/15 s.
  interval_.Update(frame.hostTime);
  physics_.Run(frame, programs, mask_.Texture(), interval_.Seconds(), standard.inertia);
  // Has to follow the physics step, since the low-pass reads the position target just written.
  if (genericInertia && frame.inertiaLowpassWanted && standard.inertia > 0.0f &&
      physics_.HasInertiaField()) {
    physics_.RunInertiaLowpass(frame, programs.inertiaLowpass);
  }
}

// The framebuffers holding another pass's texture go first: the motion
// pair's hold the mask, the mask chain's smoothed pair the physics' inputs.
void AnalysisFields::Release() {
  motion_.Release();
  mask_.Release();
  physics_.Release();
  // The empty size makes Run return at once and the next EnsureTargets with a real size rebuild
  // the group.
  size_ = {};
}

GLuint AnalysisFields::MaskField() const { return mask_.Exists() ? mask_.Texture() : 0; }

GLuint AnalysisFields::MotionField() const { return motion_.Exists() ? motion_.Texture() : 0; }

GLuint AnalysisFields::PhysicsField() const {
  return physics_.Exists(false) ? physics_.Texture() : 0;
}

GLuint AnalysisFields::InertiaField() const {
  return physics_.HasInertiaField() ? physics_.InertiaTexture() : 0;
}

// Before the first Run this is the meter's default of 1/60 s.
float AnalysisFields::FrameInterval() const { return interval_.Seconds(); }

}  // namespace fields
