/*
 * Draws a fading change trail from two pictures and its own last result. Run makes the pair on
 * demand, draws into the older target while reading the newer, then flips, so Texture gives the
 * trail just drawn and the next frame reads it as history.
 */
#include "fields/motion_reveal.h"

#include "fields/analysis_units.h"
#include "sdk/pass_drawing.h"

namespace fields {

bool MotionReveal::EnsurePair(int width, int height) {
  // An existing pair is kept whatever size is asked for, so a new size takes effect only after
  // Release.
  if (pair_.BothExist()) return true;
  warmUp_.Restart();
  if (!pair_.Create(width, height, GL_RGBA8)) {
    pair_.Release();
    return false;
  }
  // The first trail reads the older target; it must start from nothing.
  ClearTarget(pair_[0]);
  ClearTarget(pair_[1]);
  return true;
}

bool MotionReveal::Run(const FrameContext& frame, sdk::ShaderProgram& program,
                       const sdk::RenderTarget& current, const sdk::RenderTarget& previous,
                       bool stabiliserWarm, float threshold, float decay) {
  if (!EnsurePair(current.Width(), current.Height())) return false;
  // Both counters must be warm, since either the trail or the compared pictures may have restarted
  // alone.
  const bool warm = warmUp_.IsWarm() && stabiliserWarm;
  DrawPass(
      *frame.quad, program, pair_.Older(),
      {Input(units::kCurrent, current.TextureId()), Input(units::kPrevious, previous.TextureId()),
       Input(units::kRevealHistory, pair_.Newer().TextureId())},
      [&](sdk::ShaderProgram& p) {
        p.Set("texel", 1.0f / static_cast<float>(current.Width()),
              1.0f / static_cast<float>(current.Height()));
        p.Set("thr", threshold);
        p.Set("decay", decay);
        p.Set("warm", warm ? 1.0f : 0.0f);
      });
  pair_.Flip();
  warmUp_.Step();
  return true;
}

}  // namespace fields
