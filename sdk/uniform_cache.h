// What one linked program's uniforms hold, as far as the plug-in set them:
// each name's location, looked up once, and the values last sent. Every user
// of the program shares its cache (the program cache keeps it with the
// program), so the values held are the program's own whichever instance sent
// them, and values equal to those held need not be sent again: the driver's
// work for one uniform call is far more than the comparison.
#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sdk {

class UniformCache {
 public:
  enum class Kind : std::uint8_t { kUnknown, kFloat, kInt };

  struct Slot {
    GLint location = -1;  // -1 for a name the program does not use
    Kind kind = Kind::kUnknown;
    std::uint8_t count = 0;
    std::uint32_t held[4] = {};  // the bits of the values last sent

    // False when the slot holds these values already; otherwise it holds
    // them from now on, and the caller sends them. At most four values.
    bool Take(Kind valueKind, const void* values, int valueCount);
    // For a uniform the caller sends itself: whatever it holds is not known.
    void Forget() { kind = Kind::kUnknown; }
  };

  Slot& Find(GLuint program, const char* name);

 private:
  // Passes set the same uniforms in the same order every frame, so the entry
  // after the last one found is tried first: a frame's lookups neither
  // allocate nor hash, and walk the cache in order. The names sit end to end
  // in one string, so the walk reads few cache lines.
  struct Entry {
    size_t nameOffset;  // into names_
    Slot slot;
  };
  std::vector<Entry> entries_;
  std::string names_;  // each ended by '\0'
  size_t nextGuess_ = 0;
};

}  // namespace sdk
