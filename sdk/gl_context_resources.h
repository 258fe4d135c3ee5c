// What the plug-in keeps per GL context for all its instances there: the
// programs compiled in it and the shares that layers above keep in it (the
// render-target pool, the pass-time queries). Objects made in one context are
// used and deleted only while that context is current.
//
// Whatever holds something of a context is one use of its resources: an
// instance from GL set-up to GL teardown, a program lease, a pool reference.
// The first use in a context makes its owner; when the last use is given
// back, the owner releases what its shares still hold and goes away. That is
// the one release path of a context's GL objects; destructors make no GL call.
#pragma once

#include <cstddef>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "sdk/move_only.h"

namespace sdk {

class GLContextResources {
 public:
  GLContextResources(const GLContextResources&) = delete;
  GLContextResources& operator=(const GLContextResources&) = delete;
  ~GLContextResources();  // no GL call: the shares were released before

  bool IsCurrent() const;

  // This context's share of type Share, made empty on first use. A share is
  // default-constructible, and its Release() deletes its GL objects (called
  // with the context current, when its last use is given back).
  template <class Share>
  Share& Get() {
    ShareBase& share =
        FindOrAdd(typeid(Share), [] { return std::unique_ptr<ShareBase>(new Holder<Share>); });
    return static_cast<Holder<Share>&>(share).share;
  }

  // Owners alive in this process, for tests.
  static size_t Count();

 private:
  friend class GLContextUse;

  struct ShareBase {
    virtual ~ShareBase() = default;
    virtual void Release() = 0;
  };
  template <class Share>
  struct Holder final : ShareBase {
    void Release() override { share.Release(); }
    Share share;
  };

  explicit GLContextResources(void* context) : context_(context) {}
  // A use of the current context's owner, made when it has none; null when
  // no context is current.
  static GLContextResources* Use();
  // The last use releases the shares and deletes the owner. Given back while
  // another context is current, the shares forget their GL names instead:
  // deleting them there would hit that context's objects of the same names.
  void Unuse();
  ShareBase& FindOrAdd(std::type_index type, std::unique_ptr<ShareBase> (*make)());

  void* const context_;
  int uses_ = 0;
  std::vector<std::pair<std::type_index, std::unique_ptr<ShareBase>>> shares_;
};

// One use of a context's resources, taken and given back explicitly (at GL
// set-up and teardown, or with the lease it belongs to). Move-only; moving
// onto a live use gives that one back first. A use still held is given back
// only by Release().
class GLContextUse : public MoveOnly<GLContextUse> {
 public:
  // A use of the current context's resources; false when no context is
  // current. A use already held is given back first.
  bool Acquire();
  void Release();

  GLContextResources* Resources() const { return resources_; }
  bool Held() const { return resources_ != nullptr; }

 private:
  Moved<GLContextResources*> resources_;
};

}  // namespace sdk
