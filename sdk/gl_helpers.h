// GL plumbing shared by the plug-in, the host kit and the tests: one way to
// make a sampled 2D texture, to compile a shader stage, and to turn picture
// rows between top-first images and bottom-first textures. Built as a library
// of its own, so tools use it without linking the plug-in.
#pragma once

#include <GL/glew.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sdk {

// A 2D texture with the framework's sampling state: `filter` for minifying
// and magnifying, clamped to the edge. `pixels` may be null. The 2D binding
// of the active unit is put back.
GLuint CreateSampledTexture(GLsizei width, GLsizei height, GLenum internalFormat, GLenum format,
                            GLenum type, const void* pixels, GLenum filter = GL_LINEAR);

// "Vertex", "Geometry" or "Fragment".
const char* ShaderStageName(GLenum stage);

// Compiles one stage. On failure the shader is deleted, 0 comes back and
// `error` holds the stage's name and the compiler's log ("Fragment Shader
// error: ...").
GLuint CompileShaderStage(GLenum stage, std::string_view text, std::string* error);

// The rows of a picture in reverse order (top first becomes bottom first and
// back); each row holds `rowLength` values.
template <typename Value>
std::vector<Value> ReversedRows(const std::vector<Value>& values, size_t rowLength) {
  std::vector<Value> reversed(values.size());
  const size_t rows = rowLength == 0 ? 0 : values.size() / rowLength;
  for (size_t row = 0; row < rows; ++row) {
    std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(row * rowLength), rowLength,
                reversed.begin() + static_cast<std::ptrdiff_t>((rows - 1 - row) * rowLength));
  }
  return reversed;
}

}  // namespace sdk
