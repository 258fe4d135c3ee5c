// Evaluates functions of the common GLSL library on the GPU: a tiny effect, assembled into a
// real main program exactly as the framework builds one, draws one texel per case into an
// RGBA32F target, and the test compares the read-back values with C++ expectations.
#pragma once

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/shader_assembly.h"
#include "sdk/fullscreen_quad.h"
#include "sdk/shader_program.h"

namespace glsl_test {

using Vec4 = std::array<float, 4>;

// One evaluation: which of the program's functions, with the arguments in0 .. in3.
struct Call {
  int function = 0;
  std::array<Vec4, 4> args{};
};

// An evaluation and its expected result; the tolerance is absolute up to 1 and relative
// beyond, per channel.
struct Case {
  std::string what;
  Call call;
  Vec4 expected{};
  float tolerance = 1e-5f;
};

using UniformSetter = std::function<void(sdk::ShaderProgram&)>;

// A main program whose effect returns functions[call.function] for each case. A function is
// a GLSL expression of in0 .. in3 (vec4) giving a vec4; it goes through the sanitiser like
// any effect code. declarations are extra GLSL placed before the functions.
class LibraryProgram {
 public:
  bool Compile(const std::vector<std::string>& functions, const fx::ShaderSwitches& switches,
               const std::string& declarations);
  // Draws one texel per call; setUniforms sets what the functions read (resolution,
  // samplers, parameters) after the defaults: maxUV (1, 1), resolution (calls, 1).
  std::vector<Vec4> Run(const std::vector<Call>& calls, const UniformSetter& setUniforms,
                        sdk::FullscreenQuad& quad);
  void Release() { program_.Release(); }

 private:
  sdk::ShaderProgram program_;
};

// Draws the program over a width x height RGBA32F target and returns its texels, bottom row
// first; setUniforms runs with the program current. Every texture unit is empty afterwards.
std::vector<Vec4> DrawProgram(sdk::ShaderProgram& program, int width, int height,
                              const UniformSetter& setUniforms, sdk::FullscreenQuad& quad);

// Binds a texture on a unit and points the sampler uniform at it; Run unbinds every unit
// after the draw.
void BindSampler(sdk::ShaderProgram& program, const char* name, int unit, GLuint texture);

// The names the library reads as host parameters, declared as the SDK would.
const std::vector<std::string>& TestParameterNames();

// One headless context for the process, current for every test; GL objects made in a test
// are released when it ends, and no GL error may be left behind.
class GlslLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A compiled program, released when the test ends; null (with a failure) when it does not
  // compile.
  LibraryProgram* Program(const std::vector<std::string>& functions,
                          const fx::ShaderSwitches& switches = {false, false, false, false},
                          const std::string& declarations = "");

  // Compiles fragment code behind the SDK's headers with the effect vertex shader; null when it
  // does not compile. Released when the test ends.
  sdk::ShaderProgram* CompileEffectProgram(const std::string& fragmentCode);
  std::vector<Vec4> Draw(sdk::ShaderProgram& program, int width, int height,
                         const UniformSetter& setUniforms = {});

  // An RGBA32F texture, clamp-to-edge, rows bottom first; released when the test ends.
  GLuint Texture(int width, int height, const std::vector<float>& rgba, GLenum filter = GL_NEAREST);
  // A width x height texture filled with one value.
  GLuint FlatTexture(int width, int height, const Vec4& value);

  std::vector<Vec4> Run(LibraryProgram& program, const std::vector<Call>& calls,
                        const UniformSetter& setUniforms = {});
  // Evaluates every case and checks it against its expectation.
  void ExpectCases(LibraryProgram& program, const std::vector<Case>& cases,
                   const UniformSetter& setUniforms = {});

 private:
  sdk::FullscreenQuad quad_;
  std::vector<std::unique_ptr<LibraryProgram>> programs_;
  std::vector<std::unique_ptr<sdk::ShaderProgram>> plainPrograms_;
  std::vector<GLuint> textures_;
};

}  // namespace glsl_test
