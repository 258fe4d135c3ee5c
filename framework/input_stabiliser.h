// The stabilisation group: the input stabiliser, which smooths the input's
// alpha over time, and the framework's motion reveal that compares its two
// consecutive frames.
#pragma once

#include <GL/glew.h>

#include "fields/frame_context.h"
#include "fields/motion_reveal.h"
#include "fields/warm_up_counter.h"
#include "framework/framework_programs.h"
#include "sdk/ping_pong.h"

namespace fx {

class InputStabiliser {
 public:
  // Decides, sizes and draws the group for this frame; when the stabiliser
  // ran, frame.currentInput becomes the stabilised copy.
  void Run(fields::FrameContext& frame, FrameworkPrograms& programs, bool frameworkReveal,
           float frameInterval);

  // GL teardown: both pairs released, the flags and remembered size cleared.
  void Release();

  // The newer reveal target, or 0 when there is none.
  GLuint RevealField() const;

 private:
  // The previous-frame flags and the warm-up restarts of the decision table.
  void UpdateFlags(bool stabilisationWanted, bool revealWanted);
  // Makes the pair when its size changed or a target is missing.
  bool EnsurePair(const fields::FrameContext& frame);

  sdk::PingPongPair pair_;
  fields::Size pairSize_;  // 0 x 0 while the pair does not exist
  fields::WarmUpCounter warmUp_;
  bool stabiliserActive_ = false;  // on the previous frame
  bool revealActive_ = false;      // on the previous frame
  fields::MotionReveal reveal_;
};

}  // namespace fx
