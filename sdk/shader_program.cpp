/*
 * Holds one leased program and filters its uniform traffic through the cache shared with the
 * program's other users. Each setter asks LocationFor for a location and makes the GL call only
 * when it is not negative.
 */
#include "sdk/shader_program.h"

namespace sdk {

bool ShaderProgram::Compile(std::string_view vertexText, std::string_view fragmentText) {
  return Compile(vertexText, {}, fragmentText);
}

bool ShaderProgram::Compile(std::string_view vertexText, std::string_view geometryText,
                            std::string_view fragmentText) {
  // The old lease goes first, so a failed compile leaves the object empty, not holding its former
  // program.
  Release();
  lease_ = sdk::AcquireProgram(vertexText, geometryText, fragmentText);
  return IsReady();
}

void ShaderProgram::Release() { sdk::ReleaseProgram(*lease_); }

GLint ShaderProgram::Location(const char* name) {
  if (!IsReady()) return -1;
  UniformCache::Slot& slot = LeasedUniforms(*lease_).Find(lease_->program, name);
  // Without this, a later Set with the value last recorded would be skipped, although the caller
  // has since sent something else.
  slot.Forget();
  return slot.location;
}

GLint ShaderProgram::LocationFor(const char* name, UniformCache::Kind kind, const void* values,
                                 int count) {
  if (!IsReady()) return -1;
  UniformCache::Slot& slot = LeasedUniforms(*lease_).Find(lease_->program, name);
  // Take records the values as held, so a caller given a location must send them. Setting an unset
  // "bpm" to 120 twice gives its location first, then -1.
  if (slot.location < 0 || !slot.Take(kind, values, count)) return -1;
  return slot.location;
}

void ShaderProgram::Set(const char* name, float value) {
  const GLint location = LocationFor(name, UniformCache::Kind::kFloat, &value, 1);
  if (location >= 0) glUniform1f(location, value);
}

void ShaderProgram::Set(const char* name, int value) {
  const GLint location = LocationFor(name, UniformCache::Kind::kInt, &value, 1);
  if (location >= 0) glUniform1i(location, value);
}

void ShaderProgram::Set(const char* name, float x, float y) {
  // Compared as one pair: a change in x alone sends both.
  const float values[] = {x, y};
  const GLint location = LocationFor(name, UniformCache::Kind::kFloat, values, 2);
  if (location >= 0) glUniform2f(location, x, y);
}

void ShaderProgram::Set(const char* name, float x, float y, float z, float w) {
  const float values[] = {x, y, z, w};
  const GLint location = LocationFor(name, UniformCache::Kind::kFloat, values, 4);
  if (location >= 0) glUniform4f(location, x, y, z, w);
}

}  // namespace sdk
