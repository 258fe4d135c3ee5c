#include "sdk/shader_program.h"

#include <cstring>
#include <utility>

namespace sdk {

ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept
    : lease_(std::exchange(other.lease_, {})), locations_(std::exchange(other.locations_, {})) {}

// A live program moved onto gives its lease back first, so it is not lost.
ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
  if (this == &other) return *this;
  Release();
  lease_ = std::exchange(other.lease_, {});
  locations_ = std::exchange(other.locations_, {});
  return *this;
}

bool ShaderProgram::Compile(std::string_view vertexText, std::string_view fragmentText) {
  return Compile(vertexText, {}, fragmentText);
}

bool ShaderProgram::Compile(std::string_view vertexText, std::string_view geometryText,
                            std::string_view fragmentText) {
  Release();
  lease_ = sdk::AcquireProgram(vertexText, geometryText, fragmentText);
  return IsReady();
}

void ShaderProgram::Release() {
  sdk::ReleaseProgram(lease_);
  locations_ = {};
}

GLint ShaderProgram::Location(const char* name) {
  if (!IsReady()) return -1;
  LocationCache& cache = locations_;
  const size_t count = cache.entries.size();
  for (size_t tried = 0; tried < count; ++tried) {
    size_t index = cache.nextGuess + tried;
    if (index >= count) index -= count;
    if (std::strcmp(cache.names.c_str() + cache.entries[index].nameOffset, name) == 0) {
      cache.nextGuess = index + 1;
      return cache.entries[index].location;
    }
  }
  const GLint location = glGetUniformLocation(lease_.program, name);
  cache.entries.push_back({cache.names.size(), location});
  cache.names.append(name).push_back('\0');
  cache.nextGuess = cache.entries.size();
  return location;
}

void ShaderProgram::Set(const char* name, float value) {
  const GLint location = Location(name);
  if (location >= 0) glUniform1f(location, value);
}

void ShaderProgram::Set(const char* name, int value) {
  const GLint location = Location(name);
  if (location >= 0) glUniform1i(location, value);
}

void ShaderProgram::Set(const char* name, float x, float y) {
  const GLint location = Location(name);
  if (location >= 0) glUniform2f(location, x, y);
}

void ShaderProgram::Set(const char* name, float x, float y, float z, float w) {
  const GLint location = Location(name);
  if (location >= 0) glUniform4f(location, x, y, z, w);
}

}  // namespace sdk
