/*
 * Finds a uniform's slot by name, querying GL only on first sight, then compares values to decide
 * whether to send.
 */
#include "sdk/uniform_cache.h"

#include <cstring>

namespace sdk {

bool UniformCache::Slot::Take(Kind valueKind, const void* values, int valueCount) {
  const size_t bytes = static_cast<size_t>(valueCount) * sizeof(std::uint32_t);
  if (valueCount < 1 || bytes > sizeof held) return true;
  // Bits are compared, so an unchanged NaN matches but 0.0 and -0.0 differ.
  if (kind == valueKind && count == valueCount && std::memcmp(held, values, bytes) == 0) {
    return false;
  }
  kind = valueKind;
  count = static_cast<std::uint8_t>(valueCount);
  std::memcpy(held, values, bytes);
  return true;
}

UniformCache::Slot& UniformCache::Find(GLuint program, const char* name) {
  const size_t count = entries_.size();
  for (size_t tried = 0; tried < count; ++tried) {
    size_t index = nextGuess_ + tried;
    // With 3 entries and a guess of 3, the search wraps to 0.
    if (index >= count) index -= count;
    if (std::strcmp(names_.c_str() + entries_[index].nameOffset, name) == 0) {
      nextGuess_ = index + 1;
      return entries_[index].slot;
    }
  }
  Entry entry{names_.size(), {}};
  entry.slot.location = glGetUniformLocation(program, name);
  names_.append(name).push_back('\0');
  entries_.push_back(entry);
  nextGuess_ = entries_.size();
  // A later Find that adds a name may move the entries and invalidate this reference.
  return entries_.back().slot;
}

}  // namespace sdk
