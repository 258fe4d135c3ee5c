// The one way constants of the C++ side reach GLSL: a block of definitions
// written from the C++ values and placed in front of the code that reads
// them, so neither side restates the other's numbers (a piece count, a tile
// grid, an enum's values). A definition is a typed GLSL constant, usable
// wherever GLSL wants a constant expression (array sizes, loop bounds,
// other constants), so a program specialised on a value (one program per
// shape) is just a block with one definition more. Where the preprocessor
// must see the value (a switch tested with #if or #ifdef, or a uniform read
// as a constant in a program specialised on it) it is a macro instead.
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
  // "#define NAME value": a switch for #if and #ifdef.
  GlslDefinitions& Define(std::string_view name, int value = 1);
  // "#define NAME value" with a float literal written as for Float: every
  // later NAME, a declared uniform's too, reads as that constant.
  GlslDefinitions& DefineFloat(std::string_view name, double value);

  // text with the block after its "#version" line, or in front of a text
  // without one.
  std::string PlacedIn(std::string_view text) const;

  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace sdk
