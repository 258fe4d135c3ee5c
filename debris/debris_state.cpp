#include "debris/debris_state.h"

#include "sdk/pass_drawing.h"

namespace debris {

bool DebrisState::Exists() const {
  for (const StateSet& set : sets_) {
    for (const sdk::RenderTarget& stage : set.stages) {
      if (!stage.Exists()) return false;
    }
    if (!set.atlas.Exists()) return false;
  }
  return true;
}

bool DebrisState::Create() {
  Release();
  for (StateSet& set : sets_) {
    for (sdk::RenderTarget& stage : set.stages) {
      if (!stage.Create(kPieceCount, 1, GL_RGBA32F)) {
        Release();
        return false;
      }
      sdk::ClearTarget(stage);
    }
    if (!set.atlas.Create(kAtlasWidth, kAtlasHeight, GL_RGBA8)) {
      Release();
      return false;
    }
    sdk::ClearTarget(set.atlas);
  }
  return true;
}

void DebrisState::Release() {
  for (StateSet& set : sets_) {
    for (sdk::RenderTarget& stage : set.stages) stage.Release();
    set.atlas.Release();
  }
}

}  // namespace debris
