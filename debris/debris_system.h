// The framework's debris: 96 pieces flung off the moving subject, simulated,
// given their look in the atlas and drawn around the effect's picture. Runs
// after the main pass in every frame in which a material is chosen and
// `Debris` is above 0.001. Off for about a second, it gives its targets back
// (the pieces go with them) and makes them again when it comes back; its
// programs stay compiled.
#pragma once

#include <GL/glew.h>

#include <optional>

#include "debris/debris_clock.h"
#include "debris/debris_passes.h"
#include "debris/debris_programs.h"
#include "debris/debris_state.h"
#include "debris/piece_layers.h"
#include "sdk/fullscreen_quad.h"
#include "sdk/idle_countdown.h"
#include "sdk/render_target.h"

namespace debris {

// The parameters of one frame and what the earlier passes left for debris.
struct DebrisFrame {
  float material = 0.0f;  // Material
  int defaultRow = 0;     // the effect's "Auto" row
  SimulationInputs simulation;
  GLint outputViewport[4] = {0, 0, 0, 0};  // the host's viewport
};

class DebrisSystem {
 public:
  DebrisSystem() = default;
  // Compiles these texts in place of the plug-in's own (tests).
  explicit DebrisSystem(const DebrisProgramTexts& texts) : texts_(&texts) {}

  // Whether `Material` and `Debris` ask for debris this frame.
  static bool Wanted(float material, float amount);

  // Programs compiled on first use, the state made once and the bins for this
  // output size; false means no debris this frame (and for good once a program
  // has failed to compile, until GL teardown). Keeps the caller's viewport and
  // framebuffer bindings.
  bool Prepare(int pictureWidth, int pictureHeight, int outputWidth, int outputHeight);

  // Simulation, atlas, bins and render: the render draws the final picture
  // into the framebuffer bound on entry, over the output viewport. Leaves the
  // viewport on the output viewport.
  void Run(const sdk::FullscreenQuad& quad, DebrisFrame frame);

  // A frame without debris, `frameSeconds` long: after about a second of
  // them the targets go; debris coming back makes them again. The programs
  // stay: compiling them again would stall the show for about a second on a
  // software driver when a VJ brings debris back.
  void Unused(float frameSeconds);

  // GL teardown: programs, textures and the stored size go; the clock, the
  // frame counter and the current set stay.
  void Release();

  // Whether any of its render targets exists.
  bool HoldsTargets() const;

  bool CompileFailed() const { return programs_.failed; }
  const DebrisClock& Clock() const { return clock_; }
  const DebrisState& State() const { return state_; }

 private:
  // Picture width / height; 1.7778 while no size is stored.
  float Aspect() const;
  void ReleaseTargets();

  const DebrisProgramTexts* texts_ = &StandardProgramTexts();
  DebrisPrograms programs_;
  DebrisState state_;
  sdk::RenderTarget reach_;
  sdk::RenderTarget bins_;
  PieceLayers layers_;
  DebrisClock clock_;
  int pictureWidth_ = 0;
  int pictureHeight_ = 0;
  sdk::IdleCountdown idle_;
};

}  // namespace debris
