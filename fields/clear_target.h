// Clears a render target to transparent black, for targets whose first pass
// reads their old content. The host's clear colour is left alone.
#pragma once

#include <GL/glew.h>

#include "sdk/render_target.h"
#include "sdk/scoped_bindings.h"

namespace fx {

inline void ClearTarget(const sdk::RenderTarget& target) {
  sdk::ScopedFramebufferBinding binding(target.FramebufferId());
  const GLfloat transparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  glClearBufferfv(GL_COLOR, 0, transparent);
}

}  // namespace fx
