// A sampler object with the plug-in's own sampling state: linear filtering,
// clamp to edge, base level only. Bound on the units a frame uses, it takes
// precedence over whatever filtering, wrap or mip state a host texture
// carries (a mipmap-incomplete host texture would otherwise sample as black).
// Move-only; Release() is the only path that deletes it.
#pragma once

#include <GL/glew.h>

#include "sdk/move_only.h"

namespace sdk {

class TextureSampler : public MoveOnly<TextureSampler> {
 public:
  bool Initialise();
  void Release();
  GLuint Id() const { return sampler_; }

 private:
  Moved<GLuint> sampler_;
};

}  // namespace sdk
