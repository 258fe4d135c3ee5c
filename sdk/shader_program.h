// The shader object: one linked program obtained through the program cache,
// with its uniform locations cached by name. Move-only; Release() is the only
// path that gives the program back, and the destructor makes no GL call.
#pragma once

#include <GL/glew.h>

#include <string>
#include <string_view>
#include <unordered_map>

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
  sdk::ProgramLease lease_;
  std::unordered_map<std::string, GLint> locations_;
};

}  // namespace sdk
