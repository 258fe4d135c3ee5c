#include "framework/render_target_pool.h"

#include <algorithm>
#include <memory>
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

std::vector<std::unique_ptr<PoolEntry>>& Entries() {
  static auto* entries = new std::vector<std::unique_ptr<PoolEntry>>();  // never freed
  return *entries;
}

bool Matches(const PoolEntry& entry, void* context, int width, int height) {
  return entry.context == context && entry.width == width && entry.height == height &&
         entry.internalFormat == GL_RGBA8 && entry.target.Exists();
}

}  // namespace

bool PoolReference::Acquire(int width, int height) {
  void* const context = platform::CurrentGLContext();
  if (entry_ != nullptr && Matches(*entry_, context, width, height)) return true;
  Release();
  for (const auto& entry : Entries()) {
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
  Entries().push_back(std::move(entry));
  return true;
}

void PoolReference::Release() {
  PoolEntry* const entry = entry_;
  entry_ = nullptr;
  if (entry == nullptr) return;
  if (entry->references-- > 1) return;
  auto& entries = Entries();
  const auto found = std::find_if(entries.begin(), entries.end(), [entry](const auto& candidate) {
    return candidate.get() == entry;
  });
  if (found == entries.end()) return;
  (*found)->target.Release();
  entries.erase(found);
}

const sdk::RenderTarget* PoolReference::Target() const {
  return entry_ != nullptr ? &entry_->target : nullptr;
}

int PoolReference::ShareCount() const { return entry_ != nullptr ? entry_->references : 0; }

}  // namespace fx
