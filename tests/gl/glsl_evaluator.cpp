/*
 * Turns a list of GLSL expressions into one effect shader, runs it on the GPU with one column of
 * arguments per call, and hands back one float vec4 per call. LibraryProgram::Run packs the calls
 * into an argument texture, DrawProgram renders and reads the pixels back, and ExpectCases
 * compares them with the expected values. The fixture owns its programs and textures until
 * TearDown, which releases them and then looks for a GL error. SetUp has to succeed first, since
 * drawing needs a current context and the fixture's quad.
 */
#include "tests/gl/glsl_evaluator.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "sdk/fragment_program.h"
#include "sdk/gl_helpers.h"
#include "sdk/render_target.h"
#include "sdk/scoped_bindings.h"
#include "tests/gl/shared_gl_context.h"

namespace glsl_test {
namespace {

constexpr int kArgumentUnit = 7;  // a unit the framework leaves free
constexpr int kArgumentRows = 5;  // in0 .. in3, then the function index

std::string EffectCode(const std::vector<std::string>& functions, const std::string& declarations) {
  std::ostringstream code;
  code << "uniform sampler2D evalArgs;  // one column per case\n"
       << declarations << "\nvec4 evalFunction(int fn, vec4 in0, vec4 in1, vec4 in2, vec4 in3) {\n";
  // Each expression becomes one branch, so the index in Call::function is its position in the
  // list: the second one is returned under "if (fn == 1)".
  for (size_t i = 0; i < functions.size(); ++i) {
    code << "  if (fn == " << i << ") return " << functions[i] << ";\n";
  }
  // An index without a branch gives -12345 in all channels, which stands out in a failure message.
  // gl_FragCoord.x lies at the pixel centre, so 3.5 truncates to column 3, the column of case 3.
  code << "  return vec4(-12345.0);\n"
          "}\n"
          "void main() {\n"
          "  int c = int(gl_FragCoord.x);\n"
          "  fragColor = evalFunction(int(texelFetch(evalArgs, ivec2(c, 4), 0).x),\n"
          "      texelFetch(evalArgs, ivec2(c, 0), 0), texelFetch(evalArgs, ivec2(c, 1), 0),\n"
          "      texelFetch(evalArgs, ivec2(c, 2), 0), texelFetch(evalArgs, ivec2(c, 3), 0));\n"
          "}\n";
  return code.str();
}

GLuint MakeTexture(int width, int height, const float* rgba, GLenum filter) {
  return sdk::CreateSampledTexture(width, height, GL_RGBA32F, GL_RGBA, GL_FLOAT, rgba, filter);
}

// Nine significant digits tell any two different floats apart, so a mismatch just past the
// tolerance is visible in the text.
std::string Format(const Vec4& v) {
  std::ostringstream text;
  text.precision(9);
  text << "(" << v[0] << ", " << v[1] << ", " << v[2] << ", " << v[3] << ")";
  return text.str();
}

}  // namespace

const std::vector<std::string>& TestParameterNames() {
  static const std::vector<std::string> names = {"Studio_3D", "Inertia",     "Scope", "Mask_Source",
                                                 "Luma_Key",  "Motion_Mode", "Motion"};
  return names;
}

bool LibraryProgram::Compile(const std::vector<std::string>& functions,
                             const fx::ShaderSwitches& switches, const std::string& declarations) {
  // The code is wrapped twice: first into a main program under the given switches, then behind the
  // declarations for the test parameter names.
  const std::string fragment = sdk::BuildFragmentProgram(
      fx::BuildMainFragmentCode(EffectCode(functions, declarations), switches),
      TestParameterNames());
  return program_.Compile(sdk::kEffectVertexShader, fragment);
}

std::vector<Vec4> LibraryProgram::Run(const std::vector<Call>& calls,
                                      const UniformSetter& setUniforms, sdk::FullscreenQuad& quad) {
  const int count = static_cast<int>(calls.size());
  // Texels are stored row by row, so row r of case c starts at (r * count + c) * 4. With 3 cases,
  // in2 of case 1 starts at (2 * 3 + 1) * 4 = 28 of 60 floats. The zero fill covers the unused y,
  // z and w of the index row.
  std::vector<float> args(static_cast<size_t>(count) * kArgumentRows * 4, 0.0f);
  for (int c = 0; c < count; ++c) {
    for (int row = 0; row < 4; ++row) {
      std::copy_n(calls[c].args[row].begin(), 4, &args[(static_cast<size_t>(row) * count + c) * 4]);
    }
    // The index travels as a float and is cast back to int in the shader; floats hold whole
    // numbers exactly up to 2^24.
    args[(static_cast<size_t>(4) * count + c) * 4] = static_cast<float>(calls[c].function);
  }
  const GLuint argTexture = MakeTexture(count, kArgumentRows, args.data(), GL_NEAREST);

  const std::vector<Vec4> results = DrawProgram(
      program_, count, 1,
      [&](sdk::ShaderProgram& program) {
        program.Set("maxUV", 1.0f, 1.0f);
        program.Set("resolution", static_cast<float>(count), 1.0f);
        BindSampler(program, "evalArgs", kArgumentUnit, argTexture);
        // The caller's setter runs last, so it can override the defaults above. Calling an empty
        // std::function would throw, hence the test.
        if (setUniforms) setUniforms(program);
      },
      quad);
  glDeleteTextures(1, &argTexture);
  return results;
}

std::vector<Vec4> DrawProgram(sdk::ShaderProgram& program, int width, int height,
                              const UniformSetter& setUniforms, sdk::FullscreenQuad& quad) {
  // The texels start at zero and already have their full count, so callers can index the result
  // even when the target can't be made.
  std::vector<Vec4> texels(static_cast<size_t>(width) * height);
  sdk::RenderTarget target;
  if (!target.Create(width, height, GL_RGBA32F)) {
    ADD_FAILURE() << "cannot make a " << width << " x " << height << " RGBA32F target";
    return texels;
  }
  {
    // The scoped objects live in this inner block so that their destructors run before the target
    // is released.
    sdk::ScopedFramebufferBinding binding(target.FramebufferId());
    sdk::ScopedViewport viewport;
    sdk::ScopedShaderBinding shader(program.GetGLID());
    glViewport(0, 0, width, height);
    if (setUniforms) setUniforms(program);
    quad.Draw();
    // This has to happen while the target is still bound. A texel takes 16 bytes, a multiple of
    // every pack alignment GL allows, so rows arrive without padding and fill the Vec4 array
    // directly.
    glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT, texels.data());
    // Units 0 to 15 are emptied; a texture bound on a higher unit would stay bound.
    for (GLenum unit = 0; unit < 16; ++unit) {
      glActiveTexture(GL_TEXTURE0 + unit);
      glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
  }
  target.Release();
  return texels;
}

void BindSampler(sdk::ShaderProgram& program, const char* name, int unit, GLuint texture) {
  glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
  glBindTexture(GL_TEXTURE_2D, texture);
  glActiveTexture(GL_TEXTURE0);
  // A sampler uniform takes the unit's plain number, such as 7, and not GL_TEXTURE7.
  program.Set(name, unit);
}

void GlslLibraryTest::SetUp() {
  // A fatal failure in SetUp makes GoogleTest skip the test body, but TearDown still runs.
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  ASSERT_TRUE(quad_.Initialise());
}

void GlslLibraryTest::TearDown() {
  for (const auto& program : programs_) program->Release();
  programs_.clear();
  for (const auto& program : plainPrograms_) program->Release();
  plainPrograms_.clear();
  if (!textures_.empty())
    glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
  textures_.clear();
  quad_.Release();
  // Checked last, so errors raised by the releases above count as well.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

LibraryProgram* GlslLibraryTest::Program(const std::vector<std::string>& functions,
                                         const fx::ShaderSwitches& switches,
                                         const std::string& declarations) {
  // Stored before compiling, so TearDown also releases a program that failed. The vector holds
  // pointers, so earlier programs stay at their address when it grows.
  programs_.push_back(std::make_unique<LibraryProgram>());
  if (!programs_.back()->Compile(functions, switches, declarations)) {
    ADD_FAILURE() << "the evaluation program does not compile (see the log above)";
    return nullptr;
  }
  return programs_.back().get();
}

sdk::ShaderProgram* GlslLibraryTest::CompileEffectProgram(const std::string& fragmentCode) {
  plainPrograms_.push_back(std::make_unique<sdk::ShaderProgram>());
  const std::string text = sdk::BuildFragmentProgram(fragmentCode, TestParameterNames());
  // Unlike Program, this reports no test failure itself; the caller has to check for null.
  if (!plainPrograms_.back()->Compile(sdk::kEffectVertexShader, text)) return nullptr;
  return plainPrograms_.back().get();
}

std::vector<Vec4> GlslLibraryTest::Draw(sdk::ShaderProgram& program, int width, int height,
                                        const UniformSetter& setUniforms) {
  return DrawProgram(program, width, height, setUniforms, quad_);
}

GLuint GlslLibraryTest::Texture(int width, int height, const std::vector<float>& rgba,
                                GLenum filter) {
  // GL reads width * height * 4 floats from the data, so a 2 x 2 texture needs 16.
  EXPECT_EQ(rgba.size(), static_cast<size_t>(width) * height * 4);
  textures_.push_back(MakeTexture(width, height, rgba.data(), filter));
  return textures_.back();
}

GLuint GlslLibraryTest::FlatTexture(int width, int height, const Vec4& value) {
  std::vector<float> rgba;
  for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), value.begin(), value.end());
  return Texture(width, height, rgba);
}

std::vector<Vec4> GlslLibraryTest::Run(LibraryProgram& program, const std::vector<Call>& calls,
                                       const UniformSetter& setUniforms) {
  return program.Run(calls, setUniforms, quad_);
}

void GlslLibraryTest::ExpectCases(LibraryProgram& program, const std::vector<Case>& cases,
                                  const UniformSetter& setUniforms) {
  std::vector<Call> calls;
  for (const Case& c : cases) calls.push_back(c.call);
  const std::vector<Vec4> results = Run(program, calls, setUniforms);
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    bool close = true;
    for (int k = 0; k < 4; ++k) {
      // An expected 50 with tolerance 1e-5 allows an error of 5e-4, while an expected 0.2 allows
      // 1e-5. A NaN result fails, because its comparison is false.
      const float allowed = c.tolerance * std::max(1.0f, std::fabs(c.expected[k]));
      close = close && std::fabs(results[i][k] - c.expected[k]) <= allowed;
    }
    EXPECT_TRUE(close) << c.what << ": got " << Format(results[i]) << ", expected "
                       << Format(c.expected);
  }
}

}  // namespace glsl_test
