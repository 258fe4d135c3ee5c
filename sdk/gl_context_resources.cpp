/*
 * Keeps one counted owner per GL context in a process-wide list. GLContextUse takes and gives back
 * the counts; the first use adds the owner and the last removes it from the list under the lock,
 * then releases its shares outside it. Contexts are told apart by their platform pointer alone.
 */
#include "sdk/gl_context_resources.h"

#include <algorithm>
#include <mutex>

#include "platform/platform.h"

namespace sdk {
namespace {

// The owners of every context in use, shared by the instances of the process;
// each owner's use count and share list change only under this lock.
struct Registry {
  std::mutex mutex;
  std::vector<std::unique_ptr<GLContextResources>> owners;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

}  // namespace

GLContextResources::~GLContextResources() = default;

bool GLContextResources::IsCurrent() const { return platform::CurrentGLContext() == context_; }

size_t GLContextResources::Count() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  return registry.owners.size();
}

GLContextResources* GLContextResources::Use() {
  void* const context = platform::CurrentGLContext();
  if (context == nullptr) return nullptr;
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  for (const auto& owner : registry.owners) {
    if (owner->context_ == context) {
      ++owner->uses_;
      return owner.get();
    }
  }
  registry.owners.push_back(std::unique_ptr<GLContextResources>(new GLContextResources(context)));
  registry.owners.back()->uses_ = 1;
  return registry.owners.back().get();
}

void GLContextResources::Unuse() {
  // Declared outside the locked block so that the owner, which is this object, is destroyed only
  // after the mutex is unlocked, and its shares' Release may itself take the lock.
  std::unique_ptr<GLContextResources> last;
  {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    if (--uses_ > 0) return;
    const auto found = std::find_if(registry.owners.begin(), registry.owners.end(),
                                    [this](const auto& owner) { return owner.get() == this; });
    if (found == registry.owners.end()) return;
    last = std::move(*found);
    registry.owners.erase(found);
  }
  // No use is left, so nothing else reaches the shares now.
  if (!last->IsCurrent()) return;
  for (auto& share : last->shares_) share.second->Release();
}

// make() runs with the registry locked, so a share's constructor must not call back into the
// registry. The returned reference survives growth of the list because each share has its own heap
// allocation.
GLContextResources::ShareBase& GLContextResources::FindOrAdd(std::type_index type,
                                                             std::unique_ptr<ShareBase> (*make)()) {
  std::lock_guard<std::mutex> lock(TheRegistry().mutex);
  for (auto& share : shares_) {
    if (share.first == type) return *share.second;
  }
  shares_.emplace_back(type, make());
  return *shares_.back().second;
}

bool GLContextUse::Acquire() {
  Release();
  resources_ = GLContextResources::Use();
  return resources_ != nullptr;
}

void GLContextUse::Release() {
  // Emptied before the count drops, so a second Release does nothing and no pointer to a deleted
  // owner stays behind.
  GLContextResources* const resources = resources_.Take();
  if (resources != nullptr) resources->Unuse();
}

}  // namespace sdk
