// Offscreen RGBA8 targets shared by every instance that renders at the same
// size in the same GL context; each instance uses one only between clearing it
// and copying it out within one frame. An instance that has not used its
// entry for about a second lets go of it, and the last to let go gives the
// target back to GL. Each context's pool is a share of that
// context's resources, so a target is used and deleted only in its own context.
#pragma once

#include <GL/glew.h>

#include "sdk/gl_context_resources.h"
#include "sdk/idle_countdown.h"
#include "sdk/render_target.h"

namespace fx {

struct PoolEntry;

// An instance's hold on one pool entry; empty or pointing at an entry.
class PoolReference {
 public:
  PoolReference() = default;
  PoolReference(const PoolReference&) = delete;
  PoolReference& operator=(const PoolReference&) = delete;
  ~PoolReference() = default;  // released only through Release()

  // Points at an entry of the current context with this size (shared or new).
  bool Acquire(int width, int height);
  void Release();
  // A frame, `frameSeconds` long, that did not use the target: after about a
  // second of them the reference is released.
  void Unused(float frameSeconds);
  // The target, or null when the reference is empty.
  const sdk::RenderTarget* Target() const;
  int ShareCount() const;

 private:
  PoolEntry* entry_ = nullptr;
  sdk::GLContextUse context_;  // of the entry's context, while there is an entry
  sdk::IdleCountdown idle_;
};

}  // namespace fx
