// The one way constants of the C++ side reach GLSL: a block of definitions
// written from the C++ values and placed in front of the code that reads
// them, so neither side restates the other's numbers (a piece count, a tile
// grid, an enum's values). Each definition is a typed GLSL constant, usable
// wherever GLSL wants a constant expression (array sizes, loop bounds,
// other constants), so a program specialised on a value (one program per
// shape) is just a block with one definition more.
#pragma once

#include <string>
#include <string_view>

namespace sdk {

class GlslDefinitions {
 public:
  // "const int NAME = value;"
  GlslDefinitions& Int(std::string_view name, int value);
  // "const float NAME = value;", the value written with the digits that read
  // back as the same float (a double as the shortest of 9 significant digits).
  GlslDefinitions& Float(std::string_view name, double value);

  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace sdk
