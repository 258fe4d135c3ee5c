/*
 * Collects definitions as lines of GLSL text in call order, then splices the block into a shader
 * source. PlacedIn leaves the block unchanged, so one block can serve several sources.
 */
#include "sdk/glsl_definitions.h"

#include <cstdio>

namespace sdk {

namespace {

std::string FloatLiteral(double value) {
  char text[32];
  // Nine significant digits are enough to bring back any 32-bit float: 0.5 stays "0.5", 3 gives
  // "3" and becomes "3.0" below, and 1e-10 already counts as a float through its exponent.
  std::snprintf(text, sizeof text, "%.9g", value);
  std::string literal(text);
  // A whole number needs a point to be a float literal in GLSL.
  if (literal.find_first_of(".e") == std::string::npos) literal += ".0";
  return literal;
}

}  // namespace

GlslDefinitions& GlslDefinitions::Int(std::string_view name, int value) {
  text_.append("const int ").append(name).append(" = ").append(std::to_string(value)).append(";\n");
  return *this;
}

GlslDefinitions& GlslDefinitions::Define(std::string_view name, int value) {
  text_.append("#define ").append(name).append(" ").append(std::to_string(value)).append("\n");
  return *this;
}

GlslDefinitions& GlslDefinitions::DefineFloat(std::string_view name, double value) {
  text_.append("#define ").append(name).append(" ").append(FloatLiteral(value)).append("\n");
  return *this;
}

std::string GlslDefinitions::PlacedIn(std::string_view text) const {
  constexpr std::string_view kVersion = "#version";
  // GLSL wants #version ahead of other code. For "#version 410 core\n" the newline is at index 17,
  // so the block goes in at 18.
  const size_t afterVersion = text.substr(0, kVersion.size()) == kVersion ? text.find('\n') + 1 : 0;
  std::string placed(text.substr(0, afterVersion));
  placed.append(text_).append(text.substr(afterVersion));
  return placed;
}

GlslDefinitions& GlslDefinitions::Float(std::string_view name, double value) {
  text_.append("const float ").append(name).append(" = ").append(FloatLiteral(value)).append(";\n");
  return *this;
}

}  // namespace sdk
