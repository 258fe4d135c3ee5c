// The one way our GL wrappers are move-only. A wrapper derives from
// MoveOnly<Self> and keeps what names its GL objects (and what describes
// them) in Moved<T> members: a move hands each value over and leaves T{}
// ("holds nothing") behind, so the defaulted moves of the wrapper are right,
// and a move onto a live wrapper calls its Release() first, so no GL name is
// lost. Copies are deleted; the destructor makes no GL call: Release() stays
// the only path that deletes.
#pragma once

#include <utility>

namespace sdk {

template <typename T>
class Moved {
 public:
  Moved() = default;
  Moved(T value) : value_(std::move(value)) {}  // NOLINT: stands where a T is given
  Moved(Moved&& other) noexcept : value_(std::exchange(other.value_, T{})) {}
  Moved& operator=(Moved&& other) noexcept {
    value_ = std::exchange(other.value_, T{});
    return *this;
  }
  Moved(const Moved&) = delete;
  Moved& operator=(const Moved&) = delete;

  operator const T&() const { return value_; }  // NOLINT: reads as the value
  T& operator*() { return value_; }
  const T& operator*() const { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }
  // For GL calls that write names (glGen*) or read an array of them (glDelete*).
  T* Address() { return &value_; }
  // The value, leaving T{} behind.
  T Take() { return std::exchange(value_, T{}); }

 private:
  T value_{};
};

template <typename Self>
class MoveOnly {
 public:
  MoveOnly(const MoveOnly&) = delete;
  MoveOnly& operator=(const MoveOnly&) = delete;

 protected:
  MoveOnly() = default;
  MoveOnly(MoveOnly&&) noexcept = default;
  // Runs before the members of Self are moved in.
  MoveOnly& operator=(MoveOnly&& other) noexcept {
    if (this != &other) static_cast<Self*>(this)->Release();
    return *this;
  }
  ~MoveOnly() = default;
};

}  // namespace sdk
