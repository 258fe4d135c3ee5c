// The shader object: one linked program obtained through the program cache,
// whose uniforms are set through the cache that all the program's users
// share. Move-only; Release() is the only path that gives the program back,
// and the destructor makes no GL call.
#pragma once

#include <GL/glew.h>

#include <string_view>

#include "sdk/move_only.h"
#include "sdk/program_cache.h"

namespace sdk {

class ShaderProgram : public MoveOnly<ShaderProgram> {
 public:
  // Releases what the object held, then compiles (or shares) the program.
  bool Compile(std::string_view vertexText, std::string_view fragmentText);
  bool Compile(std::string_view vertexText, std::string_view geometryText,
               std::string_view fragmentText);
  void Release();

  bool IsReady() const { return lease_->program != 0; }
  GLuint GetGLID() const { return lease_->program; }

  // Uniform setters act on this program, which must be current. A name the
  // program does not use is ignored, and so are values the uniform already
  // holds.
  void Set(const char* name, float value);
  void Set(const char* name, int value);
  void Set(const char* name, float x, float y);
  void Set(const char* name, float x, float y, float z, float w);
  // For a uniform the caller sets itself (arrays, integer vectors): the
  // setters above no longer assume they know its value.
  GLint Location(const char* name);

 private:
  // The location to send these values to, or -1 when the program does not
  // use the name or the uniform holds them already.
  GLint LocationFor(const char* name, UniformCache::Kind kind, const void* values, int count);

  Moved<ProgramLease> lease_;
};

}  // namespace sdk
