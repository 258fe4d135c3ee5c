#include "framework/render_target_pool.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace fx {

struct PoolEntry {
  int width;
  int height;
  GLenum internalFormat;
  int references;
  sdk::RenderTarget target;
};

// The pool of one GL context. All of a context's work happens on the thread
// it is current on, so the pool needs no lock of its own. An entry whose last
// reference went while another context was current stays, to be shared again
// or deleted in its own context.
struct RenderTargetPool {
  std::vector<std::unique_ptr<PoolEntry>> entries;

  void Release() {
    for (const auto& entry : entries) entry->target.Release();
    entries.clear();
  }
};

namespace {

bool Matches(const PoolEntry& entry, int width, int height) {
  return entry.width == width && entry.height == height && entry.internalFormat == GL_RGBA8 &&
         entry.target.Exists();
}

}  // namespace

bool PoolReference::Acquire(int width, int height) {
  idle_.Used();
  if (entry_ != nullptr && context_.Resources()->IsCurrent() && Matches(*entry_, width, height)) {
    return true;
  }
  Release();
  sdk::GLContextUse context;
  if (!context.Acquire()) return false;
  RenderTargetPool& pool = context.Resources()->Get<RenderTargetPool>();
  for (const auto& entry : pool.entries) {
    if (Matches(*entry, width, height)) {
      ++entry->references;
      entry_ = entry.get();
      context_ = std::move(context);
      return true;
    }
  }
  auto entry = std::make_unique<PoolEntry>();
  entry->width = width;
  entry->height = height;
  entry->internalFormat = GL_RGBA8;
  entry->references = 1;
  if (!entry->target.Create(width, height, GL_RGBA8)) {
    context.Release();
    return false;
  }
  entry_ = entry.get();
  context_ = std::move(context);
  pool.entries.push_back(std::move(entry));
  return true;
}

void PoolReference::Release() {
  PoolEntry* const entry = entry_;
  entry_ = nullptr;
  if (entry != nullptr && entry->references-- <= 1 && context_.Resources()->IsCurrent()) {
    RenderTargetPool& pool = context_.Resources()->Get<RenderTargetPool>();
    const auto found =
        std::find_if(pool.entries.begin(), pool.entries.end(),
                     [entry](const auto& candidate) { return candidate.get() == entry; });
    if (found != pool.entries.end()) {
      (*found)->target.Release();
      pool.entries.erase(found);
    }
  }
  context_.Release();
}

void PoolReference::Unused(float frameSeconds) {
  if (entry_ != nullptr && idle_.Unused(frameSeconds)) Release();
}

const sdk::RenderTarget* PoolReference::Target() const {
  return entry_ != nullptr ? &entry_->target : nullptr;
}

int PoolReference::ShareCount() const { return entry_ != nullptr ? entry_->references : 0; }

}  // namespace fx
