// Every program the plug-in builds stays within what OpenGL 4.1 promises of
// any driver: varying components (as a driver that does not pack varyings
// counts them), texture image units, uniform components and draw buffers.
// Mesa packs varyings and offers more of everything, so a program over these
// limits links here and fails on a stricter driver.
//
// The programs are found where the plug-in keeps them: the program cache of
// the context, after frames that build every main variant, the output blit
// and every debris program.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "effects/ruzudazerevo/dode_ruzudazerevo.h"
#include "sdk/program_cache.h"
#include "tests/gl/fields_test_support.h"
#include "tests/gl/shared_gl_context.h"

namespace {

// OpenGL 4.1's minimum maximums.
constexpr int kMaxVaryingComponents = 60;          // GL_MAX_VARYING_COMPONENTS
constexpr int kMaxVertexOutputComponents = 64;     // GL_MAX_VERTEX_OUTPUT_COMPONENTS
constexpr int kMaxFragmentInputComponents = 128;   // GL_MAX_FRAGMENT_INPUT_COMPONENTS
constexpr int kMaxTextureImageUnits = 16;          // GL_MAX_TEXTURE_IMAGE_UNITS
constexpr int kMaxVertexTextureImageUnits = 16;    // GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS
constexpr int kMaxCombinedTextureImageUnits = 48;  // GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS
constexpr int kMaxStageUniformComponents = 1024;   // vertex and fragment
constexpr int kMaxDrawBuffers = 8;                 // GL_MAX_DRAW_BUFFERS

bool IsSampler(GLenum type) {
  switch (type) {
    case GL_SAMPLER_1D:
    case GL_SAMPLER_2D:
    case GL_SAMPLER_3D:
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_2D_SHADOW:
    case GL_SAMPLER_2D_ARRAY:
    case GL_SAMPLER_2D_RECT:
    case GL_SAMPLER_BUFFER:
    case GL_INT_SAMPLER_2D:
    case GL_UNSIGNED_INT_SAMPLER_2D:
      return true;
    default:
      return false;
  }
}

// Locations one element of a type takes: a matrix one per column.
int LocationsOf(GLenum type) {
  switch (type) {
    case GL_FLOAT_MAT2:
    case GL_FLOAT_MAT2x3:
    case GL_FLOAT_MAT2x4:
      return 2;
    case GL_FLOAT_MAT3:
    case GL_FLOAT_MAT3x2:
    case GL_FLOAT_MAT3x4:
      return 3;
    case GL_FLOAT_MAT4:
    case GL_FLOAT_MAT4x2:
    case GL_FLOAT_MAT4x3:
      return 4;
    default:
      return 1;
  }
}

struct Resource {
  std::string name;
  GLenum type = 0;
  int arraySize = 1;
  GLint location = -1;
  bool vertex = false;    // referenced by the vertex stage (uniforms)
  bool fragment = false;  // referenced by the fragment stage (uniforms)
};

std::vector<Resource> Resources(GLuint program, GLenum interface) {
  std::vector<Resource> resources;
  GLint count = 0;
  glGetProgramInterfaceiv(program, interface, GL_ACTIVE_RESOURCES, &count);
  for (GLint i = 0; i < count; ++i) {
    char name[256] = {};
    glGetProgramResourceName(program, interface, static_cast<GLuint>(i), sizeof name, nullptr,
                             name);
    // Uniforms also say which stages use them and whether they sit in a block.
    const bool uniform = interface == GL_UNIFORM;
    const GLenum properties[] = {GL_TYPE,
                                 GL_ARRAY_SIZE,
                                 GL_LOCATION,
                                 GL_REFERENCED_BY_VERTEX_SHADER,
                                 GL_REFERENCED_BY_FRAGMENT_SHADER,
                                 GL_BLOCK_INDEX};
    const GLsizei propertyCount = uniform ? 6 : 3;
    GLint values[6] = {};
    glGetProgramResourceiv(program, interface, static_cast<GLuint>(i), propertyCount, properties,
                           propertyCount, nullptr, values);
    if (uniform && values[5] != -1) continue;  // in a block, counted by the block limits
    Resource resource;
    resource.name = name;
    resource.type = static_cast<GLenum>(values[0]);
    resource.arraySize = std::max(1, values[1]);
    resource.location = values[2];
    resource.vertex = uniform && values[3] != 0;
    resource.fragment = uniform && values[4] != 0;
    resources.push_back(resource);
  }
  return resources;
}

// Components the user-defined varyings of one stage take on a driver that
// gives every variable, struct member and array element locations of its own,
// four components each.
int UnpackedVaryingComponents(GLenum stage, const std::string& text, std::string* error) {
  const char* source = text.c_str();
  const GLuint program = glCreateShaderProgramv(stage, 1, &source);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  int components = 0;
  if (linked == GL_TRUE) {
    const GLenum interface = stage == GL_VERTEX_SHADER ? GL_PROGRAM_OUTPUT : GL_PROGRAM_INPUT;
    for (const Resource& varying : Resources(program, interface)) {
      if (varying.name.rfind("gl_", 0) == 0) continue;
      components += 4 * varying.arraySize * LocationsOf(varying.type);
    }
  } else {
    char log[512] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    *error = log;
  }
  glDeleteProgram(program);
  return components;
}

// What one program takes of each limit; `faults` names each limit it passes.
struct ProgramUse {
  int vertexOutputs = 0;
  int fragmentInputs = 0;
  int vertexSamplers = 0;
  int fragmentSamplers = 0;
  int combinedSamplers = 0;
  int highestUnit = -1;
  int vertexUniformComponents = 0;
  int fragmentUniformComponents = 0;
  int drawBuffers = 0;
  std::vector<std::string> faults;
};

ProgramUse Measure(const sdk::CachedProgram& cached) {
  ProgramUse use;
  std::string error;
  use.vertexOutputs = UnpackedVaryingComponents(GL_VERTEX_SHADER, cached.vertexText, &error);
  use.fragmentInputs = UnpackedVaryingComponents(GL_FRAGMENT_SHADER, cached.fragmentText, &error);
  if (!error.empty()) use.faults.push_back("a stage does not link on its own: " + error);

  for (const Resource& uniform : Resources(cached.program, GL_UNIFORM)) {
    // A driver may give every uniform element whole vec4 slots.
    const int components = 4 * uniform.arraySize * LocationsOf(uniform.type);
    if (uniform.vertex) use.vertexUniformComponents += components;
    if (uniform.fragment) use.fragmentUniformComponents += components;
    if (!IsSampler(uniform.type)) continue;
    if (uniform.vertex) use.vertexSamplers += uniform.arraySize;
    if (uniform.fragment) use.fragmentSamplers += uniform.arraySize;
    use.combinedSamplers += uniform.arraySize;
    GLint unit = 0;
    glGetUniformiv(cached.program, uniform.location, &unit);
    use.highestUnit = std::max(use.highestUnit, unit);
  }
  for (const Resource& output : Resources(cached.program, GL_PROGRAM_OUTPUT)) {
    use.drawBuffers = std::max(use.drawBuffers, std::max(0, output.location) + output.arraySize);
  }

  const auto check = [&use](const char* limit, int value, int maximum) {
    if (value > maximum) {
      use.faults.push_back(std::string(limit) + " " + std::to_string(value) + " > " +
                           std::to_string(maximum));
    }
  };
  check("varying components", std::max(use.vertexOutputs, use.fragmentInputs),
        kMaxVaryingComponents);
  check("vertex output components", use.vertexOutputs, kMaxVertexOutputComponents);
  check("fragment input components", use.fragmentInputs, kMaxFragmentInputComponents);
  check("fragment texture image units", use.fragmentSamplers, kMaxTextureImageUnits);
  check("vertex texture image units", use.vertexSamplers, kMaxVertexTextureImageUnits);
  check("combined texture image units", use.combinedSamplers, kMaxCombinedTextureImageUnits);
  check("highest texture unit", use.highestUnit + 1, kMaxTextureImageUnits);
  check("vertex uniform components", use.vertexUniformComponents, kMaxStageUniformComponents);
  check("fragment uniform components", use.fragmentUniformComponents, kMaxStageUniformComponents);
  check("draw buffers", use.drawBuffers, kMaxDrawBuffers);
  return use;
}

// A few words that say which program it is: its first comment line.
std::string Describe(const sdk::CachedProgram& cached) {
  for (const std::string* text : {&cached.fragmentText, &cached.vertexText}) {
    const size_t comment = text->find("// ");
    if (comment != std::string::npos) {
      return text->substr(comment, std::min<size_t>(90, text->find('\n', comment) - comment));
    }
  }
  return "program " + std::to_string(cached.program);
}

// The measure itself counts as a driver that does not pack would: a flat
// struct of 40 members takes 40 locations, and a program over a limit is
// reported.
TEST(GL41Limits, AnUnpackedStructCountsOneLocationPerMember) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  std::string members;
  std::string sum;
  for (int i = 0; i < 40; ++i) {
    members += "  float m" + std::to_string(i) + ";\n";
    sum += " + look.m" + std::to_string(i);
  }
  const std::string header = "#version 410 core\nstruct Look {\n" + members + "};\n";
  sdk::CachedProgram wide;
  wide.vertexText = header + "flat out Look look;\nvoid main() {\n" + [] {
    std::string body;
    for (int i = 0; i < 40; ++i) body += "  look.m" + std::to_string(i) + " = 1.0;\n";
    return body;
  }() + "  gl_Position = vec4(0.0);\n}\n";
  wide.fragmentText = header +
                      "flat in Look look;\nout vec4 colour;\nvoid main() { colour = vec4(0.0" +
                      sum + "); }\n";
  std::string error;
  EXPECT_EQ(UnpackedVaryingComponents(GL_VERTEX_SHADER, wide.vertexText, &error), 4 * 40);
  EXPECT_EQ(UnpackedVaryingComponents(GL_FRAGMENT_SHADER, wide.fragmentText, &error), 4 * 40);
  EXPECT_EQ(error, "");
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(GL41Limits, EveryProgramThePlugInBuildsFitsOpenGL41) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  fxtest::ProbeHost host(std::make_unique<DODE_Ruzudazerevo>(), 160, 90);
  ASSERT_TRUE(host.Ready());
  FXBase& effect = host.EffectAs<FXBase>();
  const auto set = [&effect](const std::string& name, float value) {
    ffglqs::Param* param = effect.FindParam(name);
    ASSERT_NE(param, nullptr) << name;
    ASSERT_TRUE(param->SetValueFromHost(value)) << name;
  };
  const hostkit::Image picture = fxtest::MakePicture(160, 90, [](int x, int y) {
    const bool inside = x >= 50 && x < 110 && y >= 10 && y < 80;
    return inside ? fxtest::Rgba{0.6f, 0.5f, 0.4f, 1.0f} : fxtest::Rgba{0, 0, 0, 0};
  });
  double time = 1.0;

  // Every main variant: each switch's parameter at its off value or not.
  const std::vector<fx::FeatureSwitch>& switches = effect.MainVariantSwitches();
  ASSERT_LT(switches.size(), 8u);
  for (uint32_t key = 0; key < (1u << switches.size()); ++key) {
    for (size_t i = 0; i < switches.size(); ++i) {
      const float off = switches[i].offValue;
      set(switches[i].parameter, (key >> i) & 1u ? off : (off > 0.25f ? 0.0f : 0.5f));
    }
    ASSERT_EQ(host.Frame(picture, time += 1.0 / 60.0), FF_SUCCESS);
  }
  set("Render_Scale", 3.0f);  // "50%": the output blit
  ASSERT_EQ(host.Frame(picture, time += 1.0 / 60.0), FF_SUCCESS);
  set("Debris", 1.0f);
  set("Material", 7.0f);  // every debris program is built on the first frame with debris
  ASSERT_EQ(host.Frame(picture, time += 1.0 / 60.0), FF_SUCCESS);

  const std::vector<sdk::CachedProgram> programs = sdk::CachedPrograms();
  // Main variants, puffs, fields, the stabilisers, pre, blit and debris.
  EXPECT_GT(programs.size(), 25u);
  int largestVaryings = 0;
  for (const sdk::CachedProgram& program : programs) {
    const ProgramUse use = Measure(program);
    largestVaryings = std::max({largestVaryings, use.vertexOutputs, use.fragmentInputs});
    std::string faults;
    for (const std::string& fault : use.faults) faults += fault + "; ";
    EXPECT_EQ(faults, "") << Describe(program);
  }
  std::printf("%zu programs checked; the most varying components of any: %d of %d\n",
              programs.size(), largestVaryings, kMaxVaryingComponents);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
