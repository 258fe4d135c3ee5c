// The shader object: one linked program obtained through the program cache,
// with its uniform locations cached by name. Move-only; Release() is the only
// path that gives the program back, and the destructor makes no GL call.
#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/program_cache.h"

namespace sdk {

class ShaderProgram {
 public:
  ShaderProgram() = default;
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;
  ShaderProgram(ShaderProgram&& other) noexcept;
  ShaderProgram& operator=(ShaderProgram&& other) noexcept;
  ~ShaderProgram() = default;

  // Releases what the object held, then compiles (or shares) the program.
  bool Compile(std::string_view vertexText, std::string_view fragmentText);
  bool Compile(std::string_view vertexText, std::string_view geometryText,
               std::string_view fragmentText);
  void Release();

  bool IsReady() const { return lease_.program != 0; }
  GLuint GetGLID() const { return lease_.program; }

  // Uniform setters act on this program, which must be current. A name the
  // program does not use is ignored.
  void Set(const char* name, float value);
  void Set(const char* name, int value);
  void Set(const char* name, float x, float y);
  void Set(const char* name, float x, float y, float z, float w);
  GLint Location(const char* name);

 private:
  // Passes set the same uniforms in the same order every frame, so the entry
  // after the last one found is tried first: a frame's lookups neither
  // allocate nor hash, and walk the cache in order. The names sit end to end
  // in one string, so the walk reads few cache lines.
  struct LocationCache {
    struct Entry {
      size_t nameOffset;  // into names
      GLint location;
    };
    std::vector<Entry> entries;
    std::string names;  // each ended by '\0'
    size_t nextGuess = 0;
  };

  sdk::ProgramLease lease_;
  LocationCache locations_;
};

}  // namespace sdk
