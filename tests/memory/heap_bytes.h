// Bytes the process holds from the C allocator, in every arena and in its own
// mappings, once the GL driver has finished its queued work (it frees deleted
// textures only then). llvmpipe keeps textures in process memory, so this
// counts the plug-in's render targets too. Counted at the allocator rather
// than as resident pages, so the pace at which freed pages leave the process
// cannot read as growth.
#pragma once

#include <GL/glew.h>
#include <malloc.h>

namespace fxtest {

inline long HeapBytes() {
  glFinish();
  const struct mallinfo2 heap = mallinfo2();
  return static_cast<long>(heap.uordblks + heap.hblkhd);
}

constexpr double kMiB = 1024.0 * 1024.0;

}  // namespace fxtest
