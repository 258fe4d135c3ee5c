// Two render targets of one size: a temporal pass reads the newer, writes the
// older, then flips.
#pragma once

#include "sdk/render_target.h"

namespace sdk {

class PingPongPair {
 public:
  sdk::RenderTarget& Newer() { return targets_[newer_]; }
  sdk::RenderTarget& Older() { return targets_[1 - newer_]; }
  const sdk::RenderTarget& Newer() const { return targets_[newer_]; }
  const sdk::RenderTarget& Older() const { return targets_[1 - newer_]; }
  void Flip() { newer_ = 1 - newer_; }

  bool BothExist() const { return targets_[0].Exists() && targets_[1].Exists(); }
  bool Create(int width, int height, GLenum internalFormat) {
    Release();
    return targets_[0].Create(width, height, internalFormat) &&
           targets_[1].Create(width, height, internalFormat);
  }
  // The index of the newer target survives a release, as the frame order
  // expects after a new GL set-up.
  void Release() {
    targets_[0].Release();
    targets_[1].Release();
  }
  sdk::RenderTarget& operator[](int index) { return targets_[index]; }

 private:
  sdk::RenderTarget targets_[2];
  int newer_ = 0;
};

}  // namespace sdk
