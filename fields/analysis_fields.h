// The analysis fields of one framework object: the mask field with its blurs
// and smoothing, the motion field, the physics field and the inertia
// low-pass, all 480 texels wide.
#pragma once

#include <GL/glew.h>

#include "fields/field_programs.h"
#include "fields/frame_context.h"
#include "fields/frame_interval_meter.h"
#include "fields/mask_field.h"
#include "fields/motion_field.h"
#include "fields/physics_field.h"

namespace fields {

class AnalysisFields {
 public:
  // Makes the whole field-size group again when the size changed or any of
  // its targets is missing; false when a target could not be made.
  bool EnsureTargets(Size fieldSize, bool motionEnabled, bool genericInertia);

  // The fields group of one frame (mask with motion, blurs, field stabiliser,
  // frame interval, physics, inertia low-pass). Leaves the viewport to the
  // caller.
  void Run(const FrameContext& frame, FieldPrograms& programs, bool motionEnabled,
           bool genericInertia);

  // GL teardown: targets released and the remembered size forgotten; warm-up
  // counters and the frame interval keep their values.
  void Release();

  GLuint MaskField() const;
  GLuint MotionField() const;
  GLuint PhysicsField() const;
  GLuint InertiaField() const;  // 0 when the inertia field does not exist
  // The host-time interval between frames, clamped to 1/240 .. 1/15 s.
  float FrameInterval() const;

 private:
  MaskFieldChain mask_;
  MotionFieldPass motion_;
  PhysicsFieldStep physics_;
  FrameIntervalMeter interval_;
  Size size_;  // 0 x 0 until the whole group was made
};

}  // namespace fields
