#include "sdk/shader_program.h"

#include <utility>

namespace sdk {

ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept
    : lease_(std::exchange(other.lease_, {})), locations_(std::move(other.locations_)) {}

// A live program moved onto gives its lease back first, so it is not lost.
ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
  if (this == &other) return *this;
  Release();
  lease_ = std::exchange(other.lease_, {});
  locations_ = std::move(other.locations_);
  other.locations_.clear();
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
  locations_.clear();
}

GLint ShaderProgram::Location(const char* name) {
  if (!IsReady()) return -1;
  const auto found = locations_.find(name);
  if (found != locations_.end()) return found->second;
  const GLint location = glGetUniformLocation(lease_.program, name);
  locations_.emplace(name, location);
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
