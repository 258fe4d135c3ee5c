// A sampler object with the plug-in's own sampling state: linear filtering,
// clamp to edge, base level only. Bound on the units a frame uses, it takes
// precedence over whatever filtering, wrap or mip state a host texture
// carries (a mipmap-incomplete host texture would otherwise sample as black).
// Move-only; Release() is the only path that deletes it.
#pragma once

#include <GL/glew.h>

namespace sdk {

class TextureSampler {
 public:
  TextureSampler() = default;
  TextureSampler(const TextureSampler&) = delete;
  TextureSampler& operator=(const TextureSampler&) = delete;
  TextureSampler(TextureSampler&& other) noexcept;
  TextureSampler& operator=(TextureSampler&& other) noexcept;
  ~TextureSampler() = default;

  bool Initialise();
  void Release();
  GLuint Id() const { return sampler_; }

 private:
  GLuint sampler_ = 0;
};

}  // namespace sdk
