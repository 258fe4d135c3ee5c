/*
 * Makes, counts and frees the ten textures of the two sets. Create either fills both sets or
 * leaves none, and Exists holds just when all ten are there.
 */
#include "debris/debris_state.h"

#include "sdk/pass_drawing.h"

namespace debris {

int DebrisState::TexturesMade() const {
  int made = 0;
  for (const StateSet& set : sets_) {
    for (const sdk::RenderTarget& stage : set.stages) made += stage.Exists() ? 1 : 0;
    made += set.atlas.Exists() ? 1 : 0;
  }
  return made;
}

bool DebrisState::Exists() const { return TexturesMade() == kTextureCount; }

bool DebrisState::AnyExists() const { return TexturesMade() > 0; }

bool DebrisState::Create() {
  // Drops whatever an earlier or partial set still holds.
  Release();
  for (StateSet& set : sets_) {
    for (sdk::RenderTarget& stage : set.stages) {
      if (!stage.Create(kPieceCount, 1, GL_RGBA32F)) {
        Release();
        return false;
      }
      // A new texture's contents are undefined, and the simulation reads the current set on its
      // first frame.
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
