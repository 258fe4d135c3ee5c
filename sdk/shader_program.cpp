#include "sdk/shader_program.h"

#include <cstring>
#include <utility>

namespace sdk {

ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept
    : lease_(std::exchange(other.lease_, {})),
      locations_(std::move(other.locations_)),
      names_(std::move(other.names_)),
      nextGuess_(std::exchange(other.nextGuess_, 0)) {}

// A live program moved onto gives its lease back first, so it is not lost.
ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
  if (this == &other) return *this;
  Release();
  lease_ = std::exchange(other.lease_, {});
  locations_ = std::move(other.locations_);
  other.locations_.clear();
  names_ = std::move(other.names_);
  other.names_.clear();
  nextGuess_ = std::exchange(other.nextGuess_, 0);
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
  names_.clear();
  nextGuess_ = 0;
}

GLint ShaderProgram::Location(const char* name) {
  if (!IsReady()) return -1;
  const size_t count = locations_.size();
  for (size_t tried = 0; tried < count; ++tried) {
    size_t index = nextGuess_ + tried;
    if (index >= count) index -= count;
    if (std::strcmp(names_.c_str() + locations_[index].nameOffset, name) == 0) {
      nextGuess_ = index + 1;
      return locations_[index].location;
    }
  }
  const GLint location = glGetUniformLocation(lease_.program, name);
  locations_.push_back({names_.size(), location});
  names_.append(name).push_back('\0');
  nextGuess_ = locations_.size();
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
