// A shader program of the host's own (the plain copy, fxview's view), built
// from a vertex and a fragment text, with the empty vertex array its one
// full-screen triangle is drawn from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fxrender {

class HostProgram {
 public:
  HostProgram() = default;
  HostProgram(const HostProgram&) = delete;
  HostProgram& operator=(const HostProgram&) = delete;
  ~HostProgram() = default;  // no GL call: the owner calls Release()

  // Needs the GL context current. False with the compiler's or linker's
  // reason.
  bool Create(std::string_view vertexText, std::string_view fragmentText, std::string* error);
  uint32_t Id() const { return program_; }
  int Location(const char* uniform) const;
  // Makes the program current, for its uniforms to be set.
  void Use() const;
  // Draws the triangle into the bound framebuffer and viewport, then leaves
  // no program and no vertex array bound.
  void DrawTriangle() const;
  // The one release path; no GL call happens elsewhere.
  void Release();

 private:
  uint32_t program_ = 0;
  uint32_t vertexArray_ = 0;
};

}  // namespace fxrender
