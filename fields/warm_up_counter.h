// A temporal pass ignores its pair's old content for two frames after the pair
// is made or its feature restarts: the older target holds nothing real yet.
#pragma once

namespace fields {

class WarmUpCounter {
 public:
  void Restart() { framesLeft_ = kFrames; }
  bool IsWarm() const { return framesLeft_ <= 0; }
  // The pass's `warm` uniform.
  float Uniform() const { return IsWarm() ? 1.0f : 0.0f; }
  // After each pass.
  void Step() {
    if (framesLeft_ > 0) --framesLeft_;
  }

 private:
  static constexpr int kFrames = 2;
  int framesLeft_ = kFrames;
};

}  // namespace fields
