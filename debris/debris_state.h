// The pieces' state: two sets, each of four 96 x 1 RGBA32F stage textures and
// a 384 x 256 RGBA8 atlas. The simulation reads the current set and writes the
// next; then the sets swap.
#pragma once

#include <array>

#include "debris/debris_constants.h"
#include "sdk/render_target.h"

namespace debris {

constexpr int kStageCount = 4;

struct StateSet {
  std::array<sdk::RenderTarget, kStageCount> stages;
  sdk::RenderTarget atlas;
};

class DebrisState {
 public:
  bool Exists() const;
  bool AnyExists() const;
  // Makes both sets, every piece dead and every tile transparent; false, with
  // nothing left behind, when a texture cannot be made. The caller's viewport
  // and framebuffer bindings are kept.
  bool Create();
  // The current-set index survives, as the pieces' counters do.
  void Release();

  StateSet& Current() { return sets_[current_]; }
  StateSet& Next() { return sets_[1 - current_]; }
  const StateSet& Current() const { return sets_[current_]; }
  void Flip() { current_ = 1 - current_; }

 private:
  static constexpr int kTextureCount = 2 * (kStageCount + 1);
  int TexturesMade() const;

  std::array<StateSet, 2> sets_;
  int current_ = 0;
};

}  // namespace debris
