#include "sdk/glsl_definitions.h"

#include <cstdio>

namespace sdk {

namespace {

std::string FloatLiteral(double value) {
  char text[32];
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

GlslDefinitions& GlslDefinitions::Float(std::string_view name, double value) {
  text_.append("const float ").append(name).append(" = ").append(FloatLiteral(value)).append(";\n");
  return *this;
}

}  // namespace sdk
