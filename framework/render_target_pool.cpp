#include "framework/render_target_pool.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/platform.h"

namespace fx {

struct PoolEntry {
  void* context;
  int width;
  int height;
  GLenum internalFormat;
  int references;
  sdk::RenderTarget target;
};

namespace {

// Entries hold no GL call in their destructors, so the list may end with the
// process. Guarded like the program cache, for hosts that call from more than
// one thread.
std::mutex poolMutex;
std::vector<std::unique_ptr<PoolEntry>> poolEntries;

bool Matches(const PoolEntry& entry, void* context, int width, int height) {
  return entry.context == context && entry.width == width && entry.height == height &&
         entry.internalFormat == GL_RGBA8 && entry.target.Exists();
}

}  // namespace

bool PoolReference::Acquire(int width, int height) {
  void* const context = platform::CurrentGLContext();
  {
    std::lock_guard<std::mutex> lock(poolMutex);
    if (entry_ != nullptr && Matches(*entry_, context, width, height)) return true;
  }
  Release();
  std::lock_guard<std::mutex> lock(poolMutex);
  for (const auto& entry : poolEntries) {
    if (Matches(*entry, context, width, height)) {
      ++entry->references;
      entry_ = entry.get();
      return true;
    }
  }
  auto entry = std::make_unique<PoolEntry>();
  entry->context = context;
  entry->width = width;
  entry->height = height;
  entry->internalFormat = GL_RGBA8;
  entry->references = 1;
  if (!entry->target.Create(width, height, GL_RGBA8)) return false;
  entry_ = entry.get();
  poolEntries.push_back(std::move(entry));
  return true;
}

void PoolReference::Release() {
  PoolEntry* const entry = entry_;
  entry_ = nullptr;
  if (entry == nullptr) return;
  std::lock_guard<std::mutex> lock(poolMutex);
  if (entry->references-- > 1) return;
  const auto found =
      std::find_if(poolEntries.begin(), poolEntries.end(),
                   [entry](const auto& candidate) { return candidate.get() == entry; });
  if (found == poolEntries.end()) return;
  (*found)->target.Release();
  poolEntries.erase(found);
}

const sdk::RenderTarget* PoolReference::Target() const {
  return entry_ != nullptr ? &entry_->target : nullptr;
}

int PoolReference::ShareCount() const {
  std::lock_guard<std::mutex> lock(poolMutex);
  return entry_ != nullptr ? entry_->references : 0;
}

}  // namespace fx
