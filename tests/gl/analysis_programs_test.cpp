// The framework's analysis and utility programs on the GPU: every program compiles and links
// on Mesa and with glslangValidator, and the passes whose results can be worked out by hand
// give those results on small float pictures drawn into RGBA32F targets.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fields/tile_stencil.h"
#include "framework/framework_programs.h"
#include "framework/shader_assembly.h"
#include "framework_glsl.h"
#include "sdk/fullscreen_quad.h"
#include "sdk/gl_helpers.h"
#include "sdk/pass_drawing.h"
#include "sdk/render_target.h"
#include "sdk/shader_program.h"
#include "sdk_glsl.h"
#include "test_glsl.h"
#include "tests/gl/glsl_reference.h"
#include "tests/gl/shared_gl_context.h"

namespace {

using Rgba = std::array<float, 4>;

// Float targets and float inputs: what is left is llvmpipe's single-precision arithmetic.
constexpr float kTolerance = 1e-4f;

// The physics field's flow tile edge, in texels.
constexpr int kFlowTileSize = 8;

struct NamedProgram {
  const char* name;
  std::string_view fragment;
};

std::vector<NamedProgram> AnalysisPrograms() {
  return {{"mask", fxglsl::analysis_mask_frag_glsl},
          {"blur", fxglsl::analysis_blur_frag_glsl},
          {"blur_tiles", fxglsl::analysis_blur_tiles_frag_glsl},
          {"tile_stencil", fxglsl::analysis_tile_stencil_frag_glsl},
          {"field_stabiliser", fxglsl::analysis_field_stabiliser_frag_glsl},
          {"input_stabiliser", fxglsl::analysis_input_stabiliser_frag_glsl},
          {"reveal", fxglsl::analysis_reveal_frag_glsl},
          {"physics", fxglsl::analysis_physics_frag_glsl},
          {"flow_tiles", fxglsl::analysis_flow_tiles_frag_glsl},
          {"inertia_lowpass", fx::InertiaLowpassText()},
          {"history_capture", fxglsl::analysis_history_capture_frag_glsl},
          {"output_blit", fxglsl::analysis_output_blit_frag_glsl}};
}

float Mix(float a, float b, float t) { return a + (b - a) * t; }

using fxtest::MovingSubjectAim;
using fxtest::Smoothstep;

// The uv coordinate of texel i's centre on an axis of `size` texels.
float TexelCentre(int i, int size) {
  return (static_cast<float>(i) + 0.5f) / static_cast<float>(size);
}

// RGBA float texels, row 0 at the bottom as GL stores them.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<float> texels;

  static Picture Filled(int width, int height, Rgba value) {
    Picture picture{width, height, {}};
    for (int i = 0; i < width * height; ++i) {
      picture.texels.insert(picture.texels.end(), value.begin(), value.end());
    }
    return picture;
  }
  Rgba At(int x, int y) const {
    const auto at = texels.begin() + 4 * (y * width + x);
    return {at[0], at[1], at[2], at[3]};
  }
  void Set(int x, int y, Rgba value) {
    std::copy(value.begin(), value.end(), texels.begin() + 4 * (y * width + x));
  }
};

// How many channel values of two pictures of the same size differ (bit for bit, +0 and -0 alike).
int DifferingValues(const Picture& a, const Picture& b) {
  int differing = 0;
  for (size_t i = 0; i < a.texels.size(); ++i) differing += a.texels[i] != b.texels[i] ? 1 : 0;
  return differing;
}

std::string Describe(Rgba value) {
  std::ostringstream text;
  text << "(" << value[0] << ", " << value[1] << ", " << value[2] << ", " << value[3] << ")";
  return text.str();
}

void ExpectTexel(const Picture& picture, int x, int y, Rgba expected, float tolerance,
                 const std::string& what) {
  const Rgba actual = picture.At(x, y);
  for (int c = 0; c < 4; ++c) {
    EXPECT_NEAR(actual[c], expected[c], tolerance)
        << what << ": texel (" << x << ", " << y << ") channel "
        << "rgba"[c] << " is " << Describe(actual) << ", expected " << Describe(expected);
  }
}

void ExpectEveryTexel(const Picture& picture, Rgba expected, float tolerance,
                      const std::string& what) {
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) ExpectTexel(picture, x, y, expected, tolerance, what);
  }
}

struct Uniform {
  Uniform(const char* uniformName, float x) : name(uniformName), components(1), value{x, 0.0f} {}
  Uniform(const char* uniformName, float x, float y)
      : name(uniformName), components(2), value{x, y} {}
  Uniform(const char* uniformName, int i) : name(uniformName), integer(i) {}
  const char* name;
  int components = 0;  // 0: the integer
  std::array<float, 2> value = {};
  int integer = 0;
};

// A sampler and its texture.
struct Input {
  const char* sampler;
  GLuint texture;
};

class AnalysisProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fxtest::UseSharedGLContext());
    ASSERT_TRUE(quad_.Initialise());
  }

  void TearDown() override {
    for (const auto& program : programs_) program->Release();
    glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    quad_.Release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  // Compiled the way the framework compiles it, as the variant the text selects with
  // `variant` when one is named; a failure prints the driver's log on standard output.
  sdk::ShaderProgram& Program(std::string_view fragment, std::string_view variant = {}) {
    programs_.push_back(std::make_unique<sdk::ShaderProgram>());
    EXPECT_TRUE(variant.empty()
                    ? fx::CompileFrameworkProgram(*programs_.back(), fragment)
                    : fx::CompileFrameworkProgramVariant(*programs_.back(), fragment, variant));
    return *programs_.back();
  }

  // The mask pass that writes the motion field too: it draws into the motion
  // pair with the mask as its second output.
  static constexpr int kMaskWithMotionMotion = 0, kMaskWithMotionMask = 1;
  sdk::ShaderProgram& MaskWithMotion() {
    return Program(fxglsl::analysis_mask_frag_glsl, "WITH_MOTION");
  }

  // An RGBA32F texture filtered and wrapped like the framework's render targets.
  GLuint Upload(const Picture& picture) {
    const GLuint texture = sdk::CreateSampledTexture(picture.width, picture.height, GL_RGBA32F,
                                                     GL_RGBA, GL_FLOAT, picture.texels.data());
    textures_.push_back(texture);
    return texture;
  }

  // Draws `program` as the framework draws a pass over a width x height RGBA32F target and
  // reads the target back; the n-th input goes on texture unit n. Every sampler and uniform
  // named must be active in the program.
  Picture Draw(sdk::ShaderProgram& program, int width, int height,
               std::initializer_list<Input> inputs, std::initializer_list<Uniform> uniforms) {
    return DrawOutputs(program, width, height, 1, inputs, uniforms)[0];
  }

  // The same for a program with `outputCount` outputs: the first target's framebuffer holds
  // every output's target, as the physics field attaches its pair, and each is read back in
  // the order of its location.
  std::vector<Picture> DrawOutputs(sdk::ShaderProgram& program, int width, int height,
                                   int outputCount, std::initializer_list<Input> inputs,
                                   std::initializer_list<Uniform> uniforms) {
    return DrawOutputsInTurn({&program}, width, height, outputCount, inputs, uniforms);
  }

  // The same with several programs drawing in turn into the same targets, with the same inputs
  // and uniforms; each sampler and uniform must be active in one of the programs. With
  // `splitTiles`, two programs split the targets as the physics field splits its own: the first
  // on the texels of the tiles marked there, the second on the others.
  std::vector<Picture> DrawOutputsInTurn(std::initializer_list<sdk::ShaderProgram*> programs,
                                         int width, int height, int outputCount,
                                         const std::vector<Input>& inputs,
                                         const std::vector<Uniform>& uniforms,
                                         GLuint splitTiles = 0) {
    std::vector<Picture> results(static_cast<size_t>(outputCount),
                                 Picture::Filled(width, height, {0.0f, 0.0f, 0.0f, 0.0f}));
    std::vector<sdk::RenderTarget> targets(static_cast<size_t>(outputCount));
    bool made = true;
    for (sdk::ShaderProgram* each : programs) made = made && each->IsReady();
    for (sdk::RenderTarget& target : targets)
      made = made && target.Create(width, height, GL_RGBA32F);
    if (!made) {
      ADD_FAILURE() << "no program or no " << width << " x " << height << " targets";
      for (sdk::RenderTarget& target : targets) target.Release();
      return results;
    }
    std::vector<GLenum> attachments;
    {
      sdk::ScopedFramebufferBinding binding(targets[0].FramebufferId());
      for (int output = 0; output < outputCount; ++output) {
        attachments.push_back(GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(output));
        glFramebufferTexture2D(GL_FRAMEBUFFER, attachments.back(), GL_TEXTURE_2D,
                               targets[static_cast<size_t>(output)].TextureId(), 0);
        // Prefilled with a value no pass writes, so a texel the pass skips shows up.
        const GLfloat untouched[4] = {-7.0f, -7.0f, -7.0f, -7.0f};
        glClearBufferfv(GL_COLOR, output, untouched);
      }
      glDrawBuffers(outputCount, attachments.data());
      EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER),
                static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    }
    std::vector<sdk::PassInput> bound;
    const auto activeInAny = [&](const char* name) {
      return std::any_of(programs.begin(), programs.end(),
                         [&](sdk::ShaderProgram* each) { return each->Location(name) != -1; });
    };
    for (const Input& input : inputs) {
      EXPECT_TRUE(activeInAny(input.sampler)) << "no active sampler " << input.sampler;
      bound.push_back({input.sampler, static_cast<GLuint>(bound.size()), input.texture});
    }
    for (const Uniform& uniform : uniforms) {
      EXPECT_TRUE(activeInAny(uniform.name)) << "no active uniform " << uniform.name;
    }
    const auto draw = [&](sdk::ShaderProgram& program) {
      sdk::DrawPassWith(quad_, program, targets[0], bound, [&](sdk::ShaderProgram& p) {
        for (const Uniform& uniform : uniforms) {
          if (uniform.components == 0) {
            p.Set(uniform.name, uniform.integer);
          } else if (uniform.components == 1) {
            p.Set(uniform.name, uniform.value[0]);
          } else {
            p.Set(uniform.name, uniform.value[0], uniform.value[1]);
          }
        }
      });
    };
    if (splitTiles != 0) {
      EXPECT_EQ(programs.size(), 2u) << "a split draws two programs";
      fields::TileStencil stencil;
      EXPECT_TRUE(stencil.Create({&targets[0]}));
      {
        fields::TileStencil::Scope scope(targets[0]);
        stencil.Mark(scope, quad_, Program(fxglsl::analysis_tile_stencil_frag_glsl), splitTiles,
                     kFlowTileSize, targets[0]);
        fields::TileStencil::DrawSplit(scope, **programs.begin(), **std::next(programs.begin()),
                                       draw);
      }
      stencil.Release();
    } else {
      for (sdk::ShaderProgram* each : programs) draw(*each);
    }
    {
      sdk::ScopedFramebufferBinding binding(targets[0].FramebufferId());
      for (int output = 0; output < outputCount; ++output) {
        glReadBuffer(attachments[static_cast<size_t>(output)]);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_FLOAT,
                     results[static_cast<size_t>(output)].texels.data());
      }
      glReadBuffer(GL_COLOR_ATTACHMENT0);
    }
    for (sdk::RenderTarget& target : targets) target.Release();
    return results;
  }

  // The flow window tiles of a width x height field, drawn as the physics field draws them:
  // the rows of each tile column, then the tiles.
  Picture DrawFlowTiles(GLuint field, int width, int height) {
    if (flowTileRows_ == nullptr) {
      flowTileRows_ = &Program(fxglsl::analysis_flow_tiles_frag_glsl, "FLOW_TILE_ROWS");
      flowTiles_ = &Program(fxglsl::analysis_flow_tiles_frag_glsl);
    }
    const int tilesWide = (width + kFlowTileSize - 1) / kFlowTileSize;
    const Picture rows = Draw(*flowTileRows_, tilesWide, height, {{"fieldTex", field}},
                              {{"flowTileSize", kFlowTileSize}});
    return Draw(*flowTiles_, tilesWide, (height + kFlowTileSize - 1) / kFlowTileSize,
                {{"fieldTex", Upload(rows)}}, {{"flowTileSize", kFlowTileSize}});
  }

  // One physics frame as the field draws it: the field stabiliser, passing the field through
  // and gathering the physics' inputs, then the physics into the velocity and position targets.
  // Returned: those two targets and the field the physics read. With flow tiles, the full
  // program and the quiet-window variant split the targets by them.
  struct PhysicsFrame {
    GLuint field = 0;
    GLuint position = 0;   // the previous position target
    GLuint velocity = 0;   // the previous velocity target
    GLuint flowTiles = 0;  // 0: the one program draws every texel
    float dt = 1.0f / 60;
    float warm = 1.0f;
    float inertia = 1.0f;
  };
  std::vector<Picture> DrawPhysicsFrame(std::initializer_list<sdk::ShaderProgram*> physics,
                                        int width, int height, const PhysicsFrame& frame) {
    if (fieldStabiliser_ == nullptr) {
      fieldStabiliser_ = &Program(fxglsl::analysis_field_stabiliser_frag_glsl);
    }
    const std::vector<Picture> gathered = DrawOutputs(*fieldStabiliser_, width, height, 3,
                                                      {{"curTex", frame.field},
                                                       {"prevTex", frame.field},
                                                       {"physTex", frame.position},
                                                       {"physVTex", frame.velocity}},
                                                      {{"amin", 1.0f}, {"warm", 0.0f}});
    const GLuint field = Upload(gathered[0]);
    std::vector<Uniform> uniforms = {
        {"fieldTexel", 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height)},
        {"dt", frame.dt},
        {"warm", frame.warm},
        {"inertia", frame.inertia}};
    if (physics.size() > 1) uniforms.push_back({"quietWindowSum", 0.0f});
    std::vector<Picture> targets = DrawOutputsInTurn(physics, width, height, 2,
                                                     {{"fieldTex", field},
                                                      {"physTex", frame.position},
                                                      {"physVTex", frame.velocity},
                                                      {"flowInputs", Upload(gathered[1])},
                                                      {"neighbourInputs", Upload(gathered[2])}},
                                                     uniforms, frame.flowTiles);
    targets.push_back(gathered[0]);
    return targets;
  }

 private:
  sdk::FullscreenQuad quad_;
  std::vector<std::unique_ptr<sdk::ShaderProgram>> programs_;
  std::vector<GLuint> textures_;
  sdk::ShaderProgram* fieldStabiliser_ = nullptr;
  sdk::ShaderProgram* flowTileRows_ = nullptr;
  sdk::ShaderProgram* flowTiles_ = nullptr;
};

TEST(AnalysisProgramsGlslangTest, EveryProgramCompilesAndLinksWithTheReferenceCompiler) {
  const std::filesystem::path folder =
      std::filesystem::path(FX_TEST_OUTPUT_DIR) / "analysis_programs_glslang";
  std::filesystem::create_directories(folder);
  const auto write = [](const std::filesystem::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary).write(text.data(), static_cast<long>(text.size()));
  };
  const std::filesystem::path vertexPath = folder / "fullscreen.vert";
  write(vertexPath, sdkglsl::fullscreen_vert_glsl);
  for (const NamedProgram& program : AnalysisPrograms()) {
    const std::filesystem::path fragmentPath = folder / (std::string(program.name) + ".frag");
    const std::filesystem::path logPath = folder / (std::string(program.name) + ".log");
    write(fragmentPath, fx::FrameworkFragmentText(program.fragment, {}));
    const std::string command = "glslangValidator -l \"" + vertexPath.string() + "\" \"" +
                                fragmentPath.string() + "\" > \"" + logPath.string() + "\" 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream logFile(logPath);
    const std::string log{std::istreambuf_iterator<char>(logFile), {}};
    EXPECT_EQ(status, 0) << program.name << ":\n" << log;
  }
}

TEST_F(AnalysisProgramsTest, EveryProgramCompilesAndLinksOnMesa) {
  for (const NamedProgram& program : AnalysisPrograms()) {
    sdk::ShaderProgram linked;
    EXPECT_TRUE(fx::CompileFrameworkProgram(linked, program.fragment)) << program.name;
    linked.Release();
  }
}

// ---- Mask field chain ----

constexpr float kLumaR = 0.299f, kLumaG = 0.587f, kLumaB = 0.114f;

TEST_F(AnalysisProgramsTest, FullFrameMaskIsOneEverywhereThroughBothBlurs) {
  // 2 x 2 input texels per field texel, so the four taps land on texel centres: a
  // checkerboard of transparent texels and half-transparent coloured ones.
  const Rgba straight = {0.1f, 0.2f, 0.3f, 1.0f};
  const float alpha = 0.5f;
  Picture input = Picture::Filled(16, 16, {0.0f, 0.0f, 0.0f, 0.0f});
  for (int y = 0; y < 16; ++y) {
    for (int x = (y % 2); x < 16; x += 2) {
      input.Set(x, y, {straight[0] * alpha, straight[1] * alpha, straight[2] * alpha, alpha});
    }
  }
  const float straightLuma = kLumaR * straight[0] + kLumaG * straight[1] + kLumaB * straight[2];
  const float fieldLuma = 0.5f * straightLuma * alpha;

  sdk::ShaderProgram& mask = Program(fxglsl::analysis_mask_frag_glsl);
  sdk::ShaderProgram& blur = Program(fxglsl::analysis_blur_frag_glsl);
  const Picture masked = Draw(mask, 8, 8, {{"inputTexture", Upload(input)}},
                              {{"maxUV", 1.0f, 1.0f},
                               {"fieldTexel", 1.0f / 8, 1.0f / 8},
                               {"maskMode", 2.0f},
                               {"lumaKey", 0.12f}});
  ExpectEveryTexel(masked, {1.0f, 0.0f, 0.0f, fieldLuma}, kTolerance, "mask, whole picture");

  const Picture horizontal =
      Draw(blur, 8, 8, {{"src", Upload(masked)}}, {{"dir", 1.0f / 8, 0.0f}, {"passIndex", 0.0f}});
  const Picture vertical = Draw(blur, 8, 8, {{"src", Upload(horizontal)}},
                                {{"dir", 0.0f, 1.0f / 8}, {"passIndex", 1.0f}});
  // The kernels reach past the field's border, where clamp-to-edge repeats the edge texels.
  ExpectEveryTexel(vertical, {1.0f, 1.0f, 1.0f, fieldLuma}, kTolerance, "blurred whole picture");
}

TEST_F(AnalysisProgramsTest, MaskFollowsAlphaOrTheLumaKey) {
  struct Case {
    const char* what;
    float mode;
    float straightGrey;
    float alpha;
    float expectedMask;
    float lumaKey = 0.12f;
  };
  const Case cases[] = {
      {"alpha mode takes alpha", 0.0f, 0.9f, 0.3f, 0.3f},
      {"luma 0.08 is below the key", 1.0f, 0.08f, 1.0f, 0.0f},
      {"luma 0.16 is above the key", 1.0f, 0.16f, 1.0f, 1.0f},
      {"luma at the key is half", 1.0f, 0.12f, 1.0f, 0.5f},
      {"inside the ramp", 1.0f, 0.10f, 1.0f, Smoothstep(0.08f, 0.16f, 0.10f)},
      {"keyed on straight, not premultiplied, luma", 1.0f, 0.5f, 0.2f, 1.0f},
      {"transparent pixels are never keyed", 1.0f, 0.0f, 0.0f, 0.0f},
      // At a key of 0 the ramp already gives 0.5 for black.
      {"transparent pixels are never keyed, even at a key of 0", 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
      {"black is half keyed at a key of 0", 1.0f, 0.0f, 1.0f, 0.5f, 0.0f},
      {"whole picture ignores alpha", 2.0f, 0.3f, 0.0f, 1.0f},
  };
  sdk::ShaderProgram& mask = Program(fxglsl::analysis_mask_frag_glsl);
  for (const Case& c : cases) {
    // A transparent texel whose colour channels still hold a bright grey: neither its mask
    // nor its luma may come from those channels.
    const float grey = c.alpha > 0.0f ? c.straightGrey * c.alpha : 0.8f;
    const Picture input = Picture::Filled(4, 4, {grey, grey, grey, c.alpha});
    const float expectedLuma = c.alpha > 0.0f ? c.straightGrey * c.alpha : 0.0f;
    const Picture field = Draw(mask, 4, 4, {{"inputTexture", Upload(input)}},
                               {{"maxUV", 1.0f, 1.0f},
                                {"fieldTexel", 0.25f, 0.25f},
                                {"maskMode", c.mode},
                                {"lumaKey", c.lumaKey}});
    ExpectEveryTexel(field, {c.expectedMask, 0.0f, 0.0f, expectedLuma}, kTolerance, c.what);
  }
}

TEST_F(AnalysisProgramsTest, MaskReadsOnlyThePicturePartOfTheInputTexture) {
  // A 16 x 16 picture in the corner of a 32 x 32 texture; the rest is opaque white.
  Picture input = Picture::Filled(32, 32, {1.0f, 1.0f, 1.0f, 1.0f});
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) input.Set(x, y, {0.0f, 0.0f, 0.0f, 0.0f});
  }
  const Picture field =
      Draw(Program(fxglsl::analysis_mask_frag_glsl), 8, 8, {{"inputTexture", Upload(input)}},
           {{"maxUV", 0.5f, 0.5f},
            {"fieldTexel", 1.0f / 8, 1.0f / 8},
            {"maskMode", 0.0f},
            {"lumaKey", 0.12f}});
  ExpectEveryTexel(field, {0.0f, 0.0f, 0.0f, 0.0f}, kTolerance, "outside the picture");
}

// The mask pass that writes the motion field too gives the mask the bits of the plain one, in
// every mode, from a textured picture with soft edges in part of its texture.
TEST_F(AnalysisProgramsTest, MaskWithMotionWritesTheMaskOfThePlainMaskPass) {
  Picture input = Picture::Filled(40, 24, {0.0f, 0.0f, 0.0f, 0.0f});
  for (int y = 0; y < input.height; ++y) {
    for (int x = 0; x < input.width; ++x) {
      const float alpha = std::clamp(0.1f * static_cast<float>(x + y) - 1.0f, 0.0f, 1.0f);
      const float grey = 0.5f + 0.45f * std::sin(0.9f * static_cast<float>(x)) *
                                    std::cos(0.7f * static_cast<float>(y));
      input.Set(x, y, {grey * alpha, 0.8f * grey * alpha, 0.3f * alpha, alpha});
    }
  }
  const GLuint picture = Upload(input);
  sdk::ShaderProgram& plain = Program(fxglsl::analysis_mask_frag_glsl);
  sdk::ShaderProgram& withMotion = MaskWithMotion();
  for (const float mode : {0.0f, 1.0f, 2.0f}) {
    const Picture expected = Draw(plain, 16, 12, {{"inputTexture", picture}},
                                  {{"maxUV", 0.75f, 0.75f},
                                   {"fieldTexel", 1.0f / 16, 1.0f / 12},
                                   {"maskMode", mode},
                                   {"lumaKey", 0.3f}});
    const Picture mask =
        DrawOutputs(withMotion, 16, 12, 2,
                    {{"inputTexture", picture},
                     {"prevTex", Upload(Picture::Filled(16, 12, {0.5f, 0.0f, 0.2f, 1.0f}))}},
                    {{"maxUV", 0.75f, 0.75f},
                     {"fieldTexel", 1.0f / 16, 1.0f / 12},
                     {"maskMode", mode},
                     {"lumaKey", 0.3f},
                     {"sens", 0.5f},
                     {"decay", 0.9f},
                     {"warm", 1.0f}})[kMaskWithMotionMask];
    EXPECT_EQ(DifferingValues(expected, mask), 0) << "mode " << mode;
  }
}

TEST_F(AnalysisProgramsTest, BlurSpreadsAnImpulseWithTheSmallAndLargeKernels) {
  float smallSum = 0.0f;
  for (int i = -4; i <= 4; ++i) smallSum += std::exp(-static_cast<float>(i * i) / 8.0f);
  float largeSum = 0.0f;
  for (int i = -7; i <= 7; ++i) largeSum += std::exp(-static_cast<float>(i * i) / 32.0f);
  const auto smallWeight = [&](int d) {
    return std::abs(d) <= 4 ? std::exp(-static_cast<float>(d * d) / 8.0f) / smallSum : 0.0f;
  };
  const auto largeWeight = [&](int d) {
    const int step = d / 3;
    return d % 3 == 0 && std::abs(step) <= 7
               ? std::exp(-static_cast<float>(step * step) / 32.0f) / largeSum
               : 0.0f;
  };

  // An impulse at texel 32 of a 64-texel axis. The horizontal pass blurs r; the vertical one
  // blurs g and b (here impulses of 1 and 2) and must not read r.
  sdk::ShaderProgram& blur = Program(fxglsl::analysis_blur_frag_glsl);
  for (const bool horizontal : {true, false}) {
    const int width = horizontal ? 64 : 4;
    const int height = horizontal ? 4 : 64;
    const Rgba background =
        horizontal ? Rgba{0.0f, 0.7f, 0.7f, 0.25f} : Rgba{0.6f, 0.0f, 0.0f, 0.25f};
    const Rgba impulse = horizontal ? Rgba{1.0f, 0.7f, 0.7f, 0.25f} : Rgba{0.6f, 1.0f, 2.0f, 0.25f};
    Picture field = Picture::Filled(width, height, background);
    for (int across = 0; across < 4; ++across) {
      horizontal ? field.Set(32, across, impulse) : field.Set(across, 32, impulse);
    }
    const Picture blurred =
        Draw(blur, width, height, {{"src", Upload(field)}},
             {horizontal ? Uniform("dir", 1.0f / 64, 0.0f) : Uniform("dir", 0.0f, 1.0f / 64),
              {"passIndex", horizontal ? 0.0f : 1.0f}});
    for (int along = 0; along < 64; ++along) {
      const int d = along - 32;
      const float r = horizontal ? (d == 0 ? 1.0f : 0.0f) : 0.6f;
      const float largeHeight = horizontal ? 1.0f : 2.0f;
      const Rgba expected = {r, smallWeight(d), largeHeight * largeWeight(d), 0.25f};
      const int x = horizontal ? along : 1;
      const int y = horizontal ? 1 : along;
      ExpectTexel(blurred, x, y, expected, kTolerance, horizontal ? "horizontal" : "vertical");
    }
  }
}

// ---- Stabilisers ----

TEST_F(AnalysisProgramsTest, FieldStabiliserFollowsLargeChangesAndEasesSmallOnes) {
  const float amin = 0.28f;
  // A change of 0.1 is eased by amin plus the start of the 0.06 .. 0.35 ramp.
  const float flickerFollow = amin + Smoothstep(0.06f, 0.35f, 0.1f);
  const float eased = 0.6f + 0.1f * flickerFollow;
  struct Case {
    const char* what;
    Rgba current;
    Rgba previous;
    float amin;
    float warm;
    Rgba expected;
  };
  const Case cases[] = {
      {"rising step is followed at once", {1, 1, 1, 1}, {0, 0, 0, 0}, amin, 1, {1, 1, 1, 1}},
      {"0.6 / 0.7 flicker is eased",
       {0.7f, 0.7f, 0.7f, 0.7f},
       {0.6f, 0.6f, 0.6f, 0.6f},
       amin,
       1,
       {eased, eased, eased, eased}},
      {"channels ease independently",
       {1.0f, 0.7f, 0.2f, 0.0f},
       {0.0f, 0.6f, 0.2f, 0.5f},
       amin,
       1,
       {1.0f, eased, 0.2f, 0.0f}},
      {"warm-up passes the field through",
       {0.7f, 0.1f, 0.3f, 0.6f},
       {0, 0, 0, 0},
       amin,
       0,
       {0.7f, 0.1f, 0.3f, 0.6f}},
      {"amin 1 passes the field through",
       {0.7f, 0.7f, 0.7f, 0.7f},
       {0.6f, 0.6f, 0.6f, 0.6f},
       1.0f,
       1,
       {0.7f, 0.7f, 0.7f, 0.7f}},
  };
  sdk::ShaderProgram& program = Program(fxglsl::analysis_field_stabiliser_frag_glsl);
  for (const Case& c : cases) {
    const Picture out = Draw(program, 4, 4,
                             {{"curTex", Upload(Picture::Filled(4, 4, c.current))},
                              {"prevTex", Upload(Picture::Filled(4, 4, c.previous))}},
                             {{"amin", c.amin}, {"warm", c.warm}});
    ExpectEveryTexel(out, c.expected, kTolerance, c.what);
  }
}

TEST_F(AnalysisProgramsTest, InputStabiliserEasesSmallAlphaChangesAndKeepsFadingColour) {
  const float amin = 0.28f;
  const auto premultiplied = [](Rgba straight, float alpha) {
    return Rgba{straight[0] * alpha, straight[1] * alpha, straight[2] * alpha, alpha};
  };
  const Rgba orange = {1.0f, 0.5f, 0.25f, 1.0f};
  const Rgba green = {0.0f, 1.0f, 0.0f, 1.0f};
  struct Case {
    const char* what;
    Rgba current;
    Rgba previous;
    float warm;
    Rgba expected;
  };
  const Case cases[] = {
      {"an alpha step from 0 to 1 is followed at once",
       premultiplied(orange, 1.0f),
       {0, 0, 0, 0},
       1,
       premultiplied(orange, 1.0f)},
      {"a 0.6 / 0.7 flicker is eased by amin", premultiplied(orange, 0.7f),
       premultiplied(orange, 0.6f), 1, premultiplied(orange, 0.6f + 0.1f * amin)},
      {"turning transparent drops alpha at once and keeps no colour",
       {0, 0, 0, 0},
       premultiplied(green, 1.0f),
       1,
       {0, 0, 0, 0}},
      {"a nearly transparent pixel keeps its last straight colour", premultiplied(orange, 0.015f),
       premultiplied(green, 0.05f), 1, premultiplied(green, 0.05f + (0.015f - 0.05f) * amin)},
      {"warm-up passes the current alpha through", premultiplied(orange, 0.7f),
       premultiplied(green, 0.6f), 0, premultiplied(orange, 0.7f)},
  };
  sdk::ShaderProgram& program = Program(fxglsl::analysis_input_stabiliser_frag_glsl);
  for (const Case& c : cases) {
    const Picture out = Draw(program, 4, 4,
                             {{"inputTexture", Upload(Picture::Filled(4, 4, c.current))},
                              {"prevTex", Upload(Picture::Filled(4, 4, c.previous))}},
                             {{"amin", amin}, {"warm", c.warm}});
    ExpectEveryTexel(out, c.expected, kTolerance, c.what);
  }
}

// ---- Motion field and reveal ----

TEST_F(AnalysisProgramsTest, MotionRegistersLumaChangesAboveTheSensitivityThreshold) {
  struct Case {
    const char* what;
    float sens;
    Rgba input;  // premultiplied
    float previousLuma;
    float warm;
    float expectedRaw;
  };
  const float grey = 0.3f;  // the luma weights sum to 1
  const Case cases[] = {
      {"sensitivity 1: 0.012 starts",
       1.0f,
       {grey + 0.012f, grey + 0.012f, grey + 0.012f, 1},
       grey,
       1,
       0.0f},
      {"sensitivity 1: 0.05 is full",
       1.0f,
       {grey + 0.05f, grey + 0.05f, grey + 0.05f, 1},
       grey,
       1,
       1.0f},
      {"sensitivity 1: 0.031 is half",
       1.0f,
       {grey + 0.031f, grey + 0.031f, grey + 0.031f, 1},
       grey,
       1,
       0.5f},
      {"sensitivity 0: 0.14 starts",
       0.0f,
       {grey + 0.14f, grey + 0.14f, grey + 0.14f, 1},
       grey,
       1,
       0.0f},
      {"sensitivity 0: 0.37 is full",
       0.0f,
       {grey + 0.37f, grey + 0.37f, grey + 0.37f, 1},
       grey,
       1,
       1.0f},
      {"a darker frame registers too",
       1.0f,
       {grey - 0.05f, grey - 0.05f, grey - 0.05f, 1},
       grey,
       1,
       1.0f},
      {"luma is taken from premultiplied colour", 1.0f, {grey, grey, grey, 0.5f}, grey, 1, 0.0f},
      {"warm-up detects nothing", 1.0f, {1, 1, 1, 1}, 0.0f, 0, 0.0f},
  };
  sdk::ShaderProgram& program = MaskWithMotion();
  for (const Case& c : cases) {
    const Picture out = DrawOutputs(
        program, 4, 4, 2,
        {{"inputTexture", Upload(Picture::Filled(4, 4, c.input))},
         {"prevTex", Upload(Picture::Filled(4, 4, {0.0f, 0.0f, c.previousLuma, 1.0f}))}},
        {{"maxUV", 1.0f, 1.0f},
         {"fieldTexel", 0.25f, 0.25f},
         {"sens", c.sens},
         {"decay", 0.9f},
         {"warm", c.warm}})[kMaskWithMotionMotion];
    const float luma = kLumaR * c.input[0] + kLumaG * c.input[1] + kLumaB * c.input[2];
    // Nothing of the past kept (subjectKeep 0): the moving subject is its aim.
    ExpectEveryTexel(
        out, {c.expectedRaw, c.expectedRaw, luma, MovingSubjectAim(c.input[3], c.expectedRaw)},
        2e-3f, c.what);
  }
}

TEST_F(AnalysisProgramsTest, MotionTrailSpreadsToItsNeighboursAndDecays) {
  const float decay = 0.9f;
  Picture previous = Picture::Filled(8, 8, {0.0f, 0.0f, 0.3f, 1.0f});
  previous.Set(3, 3, {1.0f, 1.0f, 0.3f, 1.0f});
  const Picture out =
      DrawOutputs(MaskWithMotion(), 8, 8, 2,
                  {{"inputTexture", Upload(Picture::Filled(16, 16, {0.3f, 0.3f, 0.3f, 1.0f}))},
                   {"prevTex", Upload(previous)}},
                  {{"maxUV", 1.0f, 1.0f},
                   {"fieldTexel", 1.0f / 8, 1.0f / 8},
                   {"sens", 0.5f},
                   {"decay", decay},
                   {"warm", 1.0f}})[kMaskWithMotionMotion];
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const int distance = std::abs(x - 3) + std::abs(y - 3);
      // Half towards the mean of the four direct neighbours, then the decay.
      const float trail = distance == 0   ? Mix(1.0f, 0.0f, 0.5f) * decay
                          : distance == 1 ? Mix(0.0f, 0.25f, 0.5f) * decay
                                          : 0.0f;
      ExpectTexel(out, x, y, {trail, 0.0f, 0.3f, MovingSubjectAim(1.0f, trail)}, kTolerance,
                  "still picture");
    }
  }
}

// The moving subject (alpha) moves from its past towards its aim, the mask
// times the history through their soft bands, by the share subjectKeep
// leaves, and lands on the aim once within 0.01 of it.
TEST_F(AnalysisProgramsTest, MovingSubjectEasesTowardsWhereTheSubjectMoves) {
  struct Case {
    const char* what;
    float inputAlpha;  // the mask
    float previous;    // last frame's moving subject
    float keep;
    float warm;
    float expected;
  };
  // Still input: no raw motion, so the history is the past's 1 decayed.
  const float history = 0.9f;
  const float aimInside = MovingSubjectAim(1.0f, history);
  const Case cases[] = {
      {"follows the subject's arrival", 1.0f, 0.0f, 0.9f, 1.0f, 0.1f * aimInside},
      {"fades where the subject left", 0.0f, 1.0f, 0.9f, 1.0f, 0.9f},
      {"half way in one frame", 0.0f, 0.8f, 0.5f, 1.0f, 0.4f},
      {"lands on its aim when close", 0.0f, 0.015f, 0.5f, 1.0f, 0.0f},
      {"keeps nothing of the past at warm-up", 0.0f, 1.0f, 0.9f, 0.0f, 0.0f},
      {"a mask half way in its band halves the aim", 0.65f, 0.0f, 0.0f, 1.0f, 0.5f * aimInside},
  };
  for (const Case& c : cases) {
    const Picture out = DrawOutputs(
        MaskWithMotion(), 4, 4, 2,
        {{"inputTexture", Upload(Picture::Filled(4, 4,
                                                 {0.3f * c.inputAlpha, 0.3f * c.inputAlpha,
                                                  0.3f * c.inputAlpha, c.inputAlpha}))},
         {"prevTex", Upload(Picture::Filled(4, 4, {1.0f, 0.0f, 0.3f * c.inputAlpha, c.previous}))}},
        {{"maxUV", 1.0f, 1.0f},
         {"fieldTexel", 0.25f, 0.25f},
         {"sens", 0.5f},
         {"decay", history},
         {"subjectKeep", c.keep},
         {"warm", c.warm}})[kMaskWithMotionMotion];
    EXPECT_NEAR(out.At(1, 1)[3], c.expected, 2e-3f) << c.what;
  }
}

TEST_F(AnalysisProgramsTest, RevealNeedsSeveralChangedNeighbours) {
  // Offsets around texel (4, 4) that change between the two frames, in the order they are
  // switched on.
  const int offsets[9][2] = {{0, 0}, {1, 0},  {-1, 0}, {0, 1},  {0, -1},
                             {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
  struct Case {
    const char* what;
    int changed;
    bool alphaOnly;  // the change is in alpha over black
  };
  const Case cases[] = {
      {"one changed texel is ignored", 1, false},    {"three changed texels", 3, false},
      {"five changed texels count fully", 5, false}, {"all nine", 9, false},
      {"alpha changes over black count", 5, true},
  };
  const float thr = 0.1f;
  const float decay = 0.9f;
  sdk::ShaderProgram& program = Program(fxglsl::analysis_reveal_frag_glsl);
  for (const Case& c : cases) {
    const Picture previous = Picture::Filled(8, 8, {0.0f, 0.0f, 0.0f, 0.5f});
    Picture current = previous;
    const Rgba changed = c.alphaOnly ? Rgba{0.0f, 0.0f, 0.0f, 0.7f} : Rgba{0.2f, 0.2f, 0.2f, 0.5f};
    for (int i = 0; i < c.changed; ++i) current.Set(4 + offsets[i][0], 4 + offsets[i][1], changed);
    // An earlier trail of 0.5 everywhere: it decays where nothing new is revealed.
    const Picture out =
        Draw(program, 8, 8,
             {{"curTex", Upload(current)},
              {"prevTex", Upload(previous)},
              {"histTex", Upload(Picture::Filled(8, 8, {0.5f, 0, 0, 1}))}},
             {{"texel", 1.0f / 8, 1.0f / 8}, {"thr", thr}, {"decay", decay}, {"warm", 1.0f}});
    const float raw = Smoothstep(2.5f, 5.0f, static_cast<float>(c.changed));
    ExpectTexel(out, 4, 4, {std::max(raw, 0.5f * decay), raw, 0.0f, 1.0f}, kTolerance, c.what);
    ExpectTexel(out, 0, 7, {0.5f * decay, 0.0f, 0.0f, 1.0f}, kTolerance,
                std::string(c.what) + ", far away");
  }
}

// ---- Physics field and inertia ----

// A mask field whose soft mask (g) is a ramp of `slope` per uv across x, centred at `centre`,
// with a luma (a) of 0.
Picture RampField(int width, int height, float centre, float slope) {
  Picture field = Picture::Filled(width, height, {0.0f, 0.0f, 0.0f, 0.0f});
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float g = std::clamp(0.5f + (TexelCentre(x, width) - centre) * slope, 0.0f, 1.0f);
      field.Set(x, y, {g, g, g, 0.0f});
    }
  }
  return field;
}

// The previous-signal layout of the physics velocity target: b soft mask, a luma.
Picture AsPreviousSignal(const Picture& field) {
  Picture signal = field;
  for (int y = 0; y < field.height; ++y) {
    for (int x = 0; x < field.width; ++x) {
      const Rgba f = field.At(x, y);
      signal.Set(x, y, {0.0f, 0.0f, f[1], f[3]});
    }
  }
  return signal;
}

constexpr int kPhysicsWidth = 128;
constexpr int kPhysicsHeight = 16;
constexpr float kRampSlope = 8.0f;

// The physics program drawn once over every texel, from the mask field and the previous
// position and velocity targets: the new velocity and position targets.
class PhysicsProgramTest : public AnalysisProgramsTest {
 protected:
  void SetUp() override {
    AnalysisProgramsTest::SetUp();
    physics_ = &Program(fxglsl::analysis_physics_frag_glsl);
  }

  std::vector<Picture> DrawPhysics(const Picture& field, const Picture& position,
                                   const Picture& velocity, float dt, float warm, float inertia) {
    return DrawPhysicsFrame(
        {physics_}, kPhysicsWidth, kPhysicsHeight,
        {Upload(field), Upload(position), Upload(velocity), 0, dt, warm, inertia});
  }

 private:
  sdk::ShaderProgram* physics_ = nullptr;
};

TEST_F(PhysicsProgramTest, MeasuresAMovingEdgeAndTheSpringLagsBehind) {
  const float dt = 1.0f / 60;
  const float step = 0.005f;  // uv per frame, 0.3 uv per second to the right
  const Picture before = RampField(kPhysicsWidth, kPhysicsHeight, 0.5f, kRampSlope);
  const Picture now = RampField(kPhysicsWidth, kPhysicsHeight, 0.5f + step, kRampSlope);
  const std::vector<Picture> out =
      DrawPhysics(now, Picture::Filled(kPhysicsWidth, kPhysicsHeight, {0, 0, 0, 0}),
                  AsPreviousSignal(before), dt, 1.0f, 1.0f);
  const Picture& springOut = out[0];
  const Picture& positionOut = out[1];

  // A straight ramp has the same gradient (0.75 x slope, from the soft mask) at every window
  // point, so the regularised least squares solve gives speed x sxx / (1.02 sxx + 0.001).
  float weightSum = 0.0f;
  for (int j = -2; j <= 2; ++j) {
    for (int i = -2; i <= 2; ++i) weightSum += std::exp(-static_cast<float>(i * i + j * j) / 4);
  }
  const float sxx = weightSum * (0.75f * kRampSlope) * (0.75f * kRampSlope);
  ASSERT_GT(sxx, 200.0f) << "the ramp must be steep enough for full confidence";
  const float measured = (step / dt) * sxx / (1.02f * sxx + 0.001f);
  // Nothing stored yet: the new velocity is the measurement weighted by 0.6.
  const float bodyVelocity = 0.6f * measured;
  // The jump from rest saturates the acceleration at 6 uv/s^2, which pushes the spring back.
  const float springVelocity = -3.0f * 1.0f * 6.0f * dt;
  const int x = kPhysicsWidth / 2;
  for (int y = 0; y < kPhysicsHeight; ++y) {
    const Rgba f = now.At(x, y);
    ExpectTexel(springOut, x, y, {springVelocity, 0.0f, f[1], f[3]}, 1e-3f, "velocity target");
    ExpectTexel(positionOut, x, y, {bodyVelocity, 0.0f, springVelocity * dt, 0.0f}, 1e-3f,
                "position target");
  }
  // Far from the edge there is nothing to track: no velocity, no drive.
  ExpectTexel(positionOut, 2, 8, {0.0f, 0.0f, 0.0f, 0.0f}, kTolerance, "flat region");
}

TEST_F(PhysicsProgramTest, WarmUpRecordsOnlyTheMaskSignal) {
  const Picture now = RampField(kPhysicsWidth, kPhysicsHeight, 0.52f, kRampSlope);
  const std::vector<Picture> out =
      DrawPhysics(now, Picture::Filled(kPhysicsWidth, kPhysicsHeight, {0.5f, -0.2f, 0.03f, 0.01f}),
                  Picture::Filled(kPhysicsWidth, kPhysicsHeight, {0.4f, 0.1f, 0.7f, 0.2f}),
                  1.0f / 60, 0.0f, 1.0f);
  for (int y = 0; y < kPhysicsHeight; y += 5) {
    for (int x = 0; x < kPhysicsWidth; x += 3) {
      const Rgba f = now.At(x, y);
      ExpectTexel(out[0], x, y, {0.0f, 0.0f, f[1], f[3]}, kTolerance, "velocity target");
      ExpectTexel(out[1], x, y, {0.0f, 0.0f, 0.0f, 0.0f}, kTolerance, "position target");
    }
  }
}

TEST_F(PhysicsProgramTest, SpringDisplacementStaysWithinItsLimit) {
  // An edge swinging back and forth at 0.6 uv/s with full inertia: the spring is driven far
  // past 0.08 uv and must be held there. Ping-pong as in the frame: one draw into the
  // velocity and position pairs, reading the previous frame's targets.
  const float dt = 1.0f / 60;
  Picture position = Picture::Filled(kPhysicsWidth, kPhysicsHeight, {0, 0, 0, 0});
  Picture velocity = Picture::Filled(kPhysicsWidth, kPhysicsHeight, {0, 0, 0, 0});
  float largest = 0.0f;
  float centre = 0.5f;
  float direction = 1.0f;
  for (int frame = 0; frame < 90; ++frame) {
    if (frame % 12 == 0) direction = -direction;
    centre += 0.01f * direction;
    const std::vector<Picture> out =
        DrawPhysics(RampField(kPhysicsWidth, kPhysicsHeight, centre, kRampSlope), position,
                    velocity, dt, frame < 2 ? 0.0f : 1.0f, 2.0f);
    velocity = out[0];
    position = out[1];
    for (int y = 0; y < kPhysicsHeight; ++y) {
      for (int x = 0; x < kPhysicsWidth; ++x) {
        const Rgba p = position.At(x, y);
        largest = std::max({largest, std::abs(p[2]), std::abs(p[3])});
      }
    }
  }
  EXPECT_LE(largest, 0.08f + 1e-6f);
  EXPECT_GE(largest, 0.08f - 1e-6f) << "the drive never reached the limit; the test is too weak";
}

// ---- Flow tiles: where the physics skips the optical-flow window ----

struct FlowTileCase {
  const char* name;
  Rgba texel;  // the one texel of the field that is not 0
  bool marks;  // whether the tiles its windows reach are marked
  int x = 20, y = 20;
};

// Whether the windows of a tile reach texel i along an axis of 64 texels: they reach 5 texels
// beyond the tile, and at the field's edge the edge texel stands for those beyond it.
bool TileReaches(int tile, int i) {
  const int first = tile * kFlowTileSize - 5, last = (tile + 1) * kFlowTileSize + 4;
  return std::clamp(i, std::max(first, 0), std::min(last, 63)) == i;
}

class FlowTiles : public AnalysisProgramsTest,
                  public ::testing::WithParamInterface<FlowTileCase> {};

// A 64 x 64 field in 8 x 8 tiles: windows reach 5 texels, so texel 20 is seen from the
// tiles covering 15..25 along each axis, tiles 1 to 3. For 64 x 64 the quiet bound on the
// signal is about 0.0075.
TEST_P(FlowTiles, MarkTheTilesWhoseWindowsReachASignalAboveTheQuietBound) {
  const FlowTileCase& c = GetParam();
  Picture field = Picture::Filled(64, 64, {0.0f, 0.0f, 0.0f, 0.0f});
  field.Set(c.x, c.y, c.texel);
  const Picture tiles = DrawFlowTiles(Upload(field), 64, 64);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool inReach = TileReaches(x, c.x) && TileReaches(y, c.y);
      ExpectTexel(tiles, x, y, {c.marks && inReach ? 1.0f : 0.0f, 0.0f, 0.0f, 1.0f}, 0.0f, c.name);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, FlowTiles,
    ::testing::Values(FlowTileCase{"soft mask", {0.0f, 1.0f, 0.0f, 0.0f}, true},
                      FlowTileCase{"luma", {0.0f, 0.0f, 0.0f, 0.05f}, true},
                      FlowTileCase{"negative", {0.0f, -0.02f, 0.0f, 0.0f}, true},
                      FlowTileCase{"NaN", {0.0f, std::nanf(""), 0.0f, 0.0f}, true},
                      FlowTileCase{"faint trail", {0.0f, 0.003f, 0.0f, 0.004f}, false},
                      FlowTileCase{"coverage and large blur only", {1.0f, 0.0f, 1.0f, 0.0f}, false},
                      FlowTileCase{"corner", {0.0f, 1.0f, 0.0f, 0.0f}, true, 63, 0},
                      FlowTileCase{"edge", {0.0f, 1.0f, 0.0f, 0.0f}, true, 4, 60}),
    [](const ::testing::TestParamInfo<FlowTileCase>& testInfo) {
      std::string name = testInfo.param.name;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

// A textured disc moving 1.5 texels a frame on 0, trailed by a faint textured band strong
// enough for the flow measurement to count (the quiet bound is about 0.0047 for 128 x 64) and
// further back a fainter band below the bound, as the smoothing leaves one.
Picture MovingDiscField(int width, int height, float centreX) {
  Picture field = Picture::Filled(width, height, {0.0f, 0.0f, 0.0f, 0.0f});
  const float centreY = 0.5f * static_cast<float>(height);
  const float radius = 12.0f;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - centreX;
      const float dy = static_cast<float>(y) + 0.5f - centreY;
      const float coverage = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
      const float luma = coverage * (0.5f + 0.3f * std::sin(dx * 0.7f) * std::cos(dy * 0.5f));
      float softMask = coverage;
      if (coverage == 0.0f && dx < 0.0f && std::abs(dy) < radius) {
        if (dx > -24.0f)
          softMask = 0.04f * (1.0f + std::sin(dx * 1.3f));
        else if (dx > -48.0f)
          softMask = 3e-4f;
      }
      field.Set(x, y, {coverage, softMask, 0.0f, luma});
    }
  }
  return field;
}

// The physics drawn as the field draws it, the full program on the marked tiles and the quiet
// variant on the others, split by the stencil, gives every texel the value of the full program
// drawn everywhere, frame after frame as both feed back their own previous targets.
TEST_F(AnalysisProgramsTest, PhysicsDrawnByFlowTilesEqualsTheFullEvaluation) {
  const int width = 128, height = 64;
  sdk::ShaderProgram& full = Program(fxglsl::analysis_physics_frag_glsl);
  sdk::ShaderProgram& quiet = Program(fxglsl::analysis_physics_frag_glsl, "QUIET_FLOW_WINDOW");
  const Picture still = Picture::Filled(width, height, {0.0f, 0.0f, 0.0f, 0.0f});
  std::vector<Picture> reference = {still, still};  // velocity target, position target
  std::vector<Picture> split = reference;
  Picture tiles;
  for (int frame = 0; frame < 10; ++frame) {
    const GLuint field =
        Upload(MovingDiscField(width, height, 40.0f + 1.5f * static_cast<float>(frame)));
    const float warm = frame < 2 ? 0.0f : 1.0f;
    reference = DrawPhysicsFrame(
        {&full}, width, height,
        {field, Upload(reference[1]), Upload(reference[0]), 0, 1.0f / 60, warm, 1.5f});
    tiles = DrawFlowTiles(field, width, height);
    split = DrawPhysicsFrame(
        {&full, &quiet}, width, height,
        {field, Upload(split[1]), Upload(split[0]), Upload(tiles), 1.0f / 60, warm, 1.5f});
    for (int target = 0; target < 2; ++target) {
      ASSERT_EQ(DifferingValues(reference[target], split[target]), 0)
          << "frame " << frame << ", target " << target;
    }
  }
  // Both programs drew, and the quiet tiles carry motion spread from the disc's neighbours.
  int quietTiles = 0;
  float quietSpeed = 0.0f;
  for (int y = 0; y < tiles.height; ++y) {
    for (int x = 0; x < tiles.width; ++x) {
      if (tiles.At(x, y)[0] > 0.5f) continue;
      ++quietTiles;
      for (int j = 0; j < kFlowTileSize; ++j) {
        for (int i = 0; i < kFlowTileSize; ++i) {
          const Rgba p = split[1].At(x * kFlowTileSize + i, y * kFlowTileSize + j);
          quietSpeed = std::max(quietSpeed, std::abs(p[0]));
        }
      }
    }
  }
  EXPECT_GT(quietTiles, 0);
  EXPECT_LT(quietTiles, tiles.width * tiles.height);
  EXPECT_GT(quietSpeed, 0.0f) << "the quiet tiles were not tested with moving neighbours";
}

// The physics samples copies of its inputs' channels that the field stabiliser gathers into
// two textures: from the same field and previous targets, frame after frame of a textured disc
// moving 1.5 texels a frame, both targets hold the bits of the program that samples the field
// and the targets directly.
TEST_F(AnalysisProgramsTest, PhysicsFromGatheredInputsEqualsDirectSampling) {
  const int width = 128, height = 64;
  sdk::ShaderProgram& direct = Program(fxtestglsl::physics_direct_frag_glsl);
  sdk::ShaderProgram& gathered = Program(fxglsl::analysis_physics_frag_glsl);
  const Picture still = Picture::Filled(width, height, {0.0f, 0.0f, 0.0f, 0.0f});
  std::vector<Picture> state = {still, still};  // velocity target, position target
  float fastest = 0.0f;
  for (int frame = 0; frame < 12; ++frame) {
    const GLuint field =
        Upload(MovingDiscField(width, height, 40.0f + 1.5f * static_cast<float>(frame)));
    const float warm = frame < 2 ? 0.0f : 1.0f;
    const GLuint position = Upload(state[1]);
    const GLuint velocity = Upload(state[0]);
    const std::vector<Picture> fromGathered = DrawPhysicsFrame(
        {&gathered}, width, height, {field, position, velocity, 0, 1.0f / 60, warm, 1.5f});
    state = DrawOutputs(
        direct, width, height, 2,
        {{"fieldTex", Upload(fromGathered[2])}, {"physTex", position}, {"physVTex", velocity}},
        {{"fieldTexel", 1.0f / width, 1.0f / height},
         {"dt", 1.0f / 60},
         {"warm", warm},
         {"inertia", 1.5f}});
    for (int target = 0; target < 2; ++target) {
      ASSERT_EQ(DifferingValues(state[target], fromGathered[target]), 0)
          << "frame " << frame << ", target " << target;
    }
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) fastest = std::max(fastest, std::abs(state[1].At(x, y)[0]));
    }
  }
  EXPECT_GT(fastest, 0.5f) << "the disc was not measured moving";
}

TEST_F(AnalysisProgramsTest, InertiaLowPassAveragesOverACircularDisc) {
  // A displacement that grows linearly across the field: the disc average is the
  // displacement at the weighted mean of the tap positions, away from the clamped border.
  const int size = 32;
  const float aspYX = 0.5f;
  const auto displacement = [](float u, float v) { return Rgba{0, 0, 2.0f * u, -3.0f * v}; };
  Picture physics = Picture::Filled(size, size, {0, 0, 0, 0});
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      physics.Set(x, y, displacement(TexelCentre(x, size), TexelCentre(y, size)));
    }
  }
  float meanX = 0.0f;
  float meanY = 0.0f;
  for (int k = 1; k <= 8; ++k) {
    const float angle = 2.39996f * static_cast<float>(k);
    const float radius = 0.04f * std::sqrt(static_cast<float>(k) / 8.0f);
    meanX += std::cos(angle) * radius * aspYX / 10.0f;
    meanY += std::sin(angle) * radius / 10.0f;
  }
  const Picture out = Draw(Program(fx::InertiaLowpassText()), size, size,
                           {{"physTex", Upload(physics)}}, {{"aspYX", aspYX}});
  for (int y = 3; y < size - 3; ++y) {
    for (int x = 3; x < size - 3; ++x) {
      const Rgba d = displacement(TexelCentre(x, size) + meanX, TexelCentre(y, size) + meanY);
      ExpectTexel(out, x, y, {d[2], d[3], 0.0f, 1.0f}, 1e-3f, "interior");
    }
  }
}

// ---- Copies ----

TEST_F(AnalysisProgramsTest, HistoryCaptureCopiesOnlyThePicturePart) {
  // A 16 x 16 picture holding its own texel coordinates, in a 32 x 32 texture filled with 9.
  Picture input = Picture::Filled(32, 32, {9.0f, 9.0f, 9.0f, 9.0f});
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      input.Set(x, y, {static_cast<float>(x) / 16, static_cast<float>(y) / 16, 0.5f, 1.0f});
    }
  }
  const Picture out = Draw(Program(fxglsl::analysis_history_capture_frag_glsl), 8, 8,
                           {{"inputTexture", Upload(input)}}, {{"maxUV", 0.5f, 0.5f}});
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Each history texel lands halfway between picture texels 2x and 2x + 1.
      const Rgba expected = {(2.0f * static_cast<float>(x) + 0.5f) / 16,
                             (2.0f * static_cast<float>(y) + 0.5f) / 16, 0.5f, 1.0f};
      ExpectTexel(out, x, y, expected, kTolerance, "history frame");
    }
  }
}

TEST_F(AnalysisProgramsTest, OutputBlitCopiesAndStretchesItsSource) {
  Picture source = Picture::Filled(4, 4, {0, 0, 0, 0});
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      source.Set(x, y, {static_cast<float>(x), static_cast<float>(y), 0.25f, 0.75f});
    }
  }
  sdk::ShaderProgram& program = Program(fxglsl::analysis_output_blit_frag_glsl);
  const GLuint texture = Upload(source);
  const Picture same = Draw(program, 4, 4, {{"src", texture}}, {});
  const Picture stretched = Draw(program, 8, 8, {{"src", texture}}, {});
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) ExpectTexel(same, x, y, source.At(x, y), kTolerance, "copy");
  }
  // Linear filtering between source texel centres, the edge texels repeated beyond them.
  const auto along = [](int i) { return std::clamp(TexelCentre(i, 8) * 4.0f - 0.5f, 0.0f, 3.0f); };
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      ExpectTexel(stretched, x, y, {along(x), along(y), 0.25f, 0.75f}, kTolerance, "stretch");
    }
  }
}

// ---- Non-finite values ----

bool AllFinite(const Picture& picture) {
  return std::all_of(picture.texels.begin(), picture.texels.end(),
                     [](float v) { return std::isfinite(v); });
}

// A past with one NaN texel and one infinite texel, as a broken frame leaves them.
Picture WithBadTexels(Picture picture) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  picture.Set(picture.width / 2, picture.height / 2, {nan, nan, nan, nan});
  picture.Set(1, 1, {inf, -inf, inf, inf});
  return picture;
}

// Runs a temporal pass for `frames` frames, each drawn from the previous one's output as its
// past, from `past` once with the bad texels planted in it and once without: every output must
// be finite, and after `frames` frames the two runs must agree to `tolerance` everywhere.
void ExpectBadPastIsGone(const std::string& what, const Picture& past, int frames, float tolerance,
                         const std::function<Picture(const Picture&)>& step) {
  Picture clean = past;
  Picture broken = WithBadTexels(past);
  for (int frame = 0; frame < frames; ++frame) {
    clean = step(clean);
    broken = step(broken);
    EXPECT_TRUE(AllFinite(broken)) << what << ": frame " << frame << " is not finite";
  }
  int differing = 0;
  for (size_t i = 0; i < clean.texels.size(); ++i) {
    differing += std::fabs(clean.texels[i] - broken.texels[i]) > tolerance ? 1 : 0;
  }
  EXPECT_EQ(differing, 0) << what << ": still off after " << frames << " frames";
}

TEST_F(AnalysisProgramsTest, NonFinitePastOfTheFieldStabiliserIsGoneAtOnce) {
  sdk::ShaderProgram& program = Program(fxglsl::analysis_field_stabiliser_frag_glsl);
  const GLuint current = Upload(Picture::Filled(8, 8, {0.5f, 0.4f, 0.3f, 0.2f}));
  // Easing from a slightly different past: the bad texels restart at the current field, the
  // others ease towards it, so the runs meet once both have arrived.
  ExpectBadPastIsGone("field stabiliser", Picture::Filled(8, 8, {0.5f, 0.4f, 0.3f, 0.2f}), 2,
                      kTolerance, [&](const Picture& past) {
                        return Draw(program, 8, 8, {{"curTex", current}, {"prevTex", Upload(past)}},
                                    {{"amin", 0.28f}, {"warm", 1.0f}});
                      });
}

TEST_F(AnalysisProgramsTest, NonFinitePastOfTheMotionTrailIsGoneAtOnce) {
  sdk::ShaderProgram& program = MaskWithMotion();
  const GLuint input = Upload(Picture::Filled(16, 16, {0.3f, 0.3f, 0.3f, 1.0f}));
  // A still picture with no trail: the bad texels and their neighbours must come back to 0.
  ExpectBadPastIsGone("motion trail", Picture::Filled(8, 8, {0.0f, 0.0f, 0.3f, 1.0f}), 3,
                      kTolerance, [&](const Picture& past) {
                        return DrawOutputs(program, 8, 8, 2,
                                           {{"inputTexture", input}, {"prevTex", Upload(past)}},
                                           {{"maxUV", 1.0f, 1.0f},
                                            {"fieldTexel", 1.0f / 8, 1.0f / 8},
                                            {"sens", 0.5f},
                                            {"decay", 0.0f},
                                            {"warm", 1.0f}})[kMaskWithMotionMotion];
                      });
}

TEST_F(AnalysisProgramsTest, NonFiniteInputTapsGiveAFiniteMaskAndNoMotion) {
  Picture input = WithBadTexels(Picture::Filled(16, 16, {0.3f, 0.3f, 0.3f, 1.0f}));
  const GLuint inputTexture = Upload(input);
  const std::vector<Picture> out =
      DrawOutputs(MaskWithMotion(), 8, 8, 2,
                  {{"inputTexture", inputTexture},
                   {"prevTex", Upload(Picture::Filled(8, 8, {0.0f, 0.0f, 0.3f, 1.0f}))}},
                  {{"maxUV", 1.0f, 1.0f},
                   {"fieldTexel", 1.0f / 8, 1.0f / 8},
                   {"sens", 1.0f},
                   {"decay", 0.9f},
                   {"warm", 1.0f}});
  EXPECT_TRUE(AllFinite(out[kMaskWithMotionMask]));
  // Where a tap was not finite the frame tells nothing: no motion, and the previous luma kept;
  // without a history there is no moving subject either.
  ExpectEveryTexel(out[kMaskWithMotionMotion], {0.0f, 0.0f, 0.3f, 0.0f}, 1e-3f, "motion");
  const Picture plain =
      Draw(Program(fxglsl::analysis_mask_frag_glsl), 8, 8, {{"inputTexture", inputTexture}},
           {{"maxUV", 1.0f, 1.0f},
            {"fieldTexel", 1.0f / 8, 1.0f / 8},
            {"maskMode", 0.0f},
            {"lumaKey", 0.12f}});
  EXPECT_TRUE(AllFinite(plain));
}

TEST_F(AnalysisProgramsTest, NonFiniteInputOfTheInputStabiliserKeepsThePreviousPicture) {
  sdk::ShaderProgram& program = Program(fxglsl::analysis_input_stabiliser_frag_glsl);
  const Rgba grey = {0.3f, 0.3f, 0.3f, 1.0f};
  const Picture past = Picture::Filled(8, 8, grey);
  const Picture out = Draw(
      program, 8, 8, {{"inputTexture", Upload(WithBadTexels(past))}, {"prevTex", Upload(past)}},
      {{"amin", 0.28f}, {"warm", 1.0f}});
  ExpectEveryTexel(out, grey, kTolerance, "bad input texels keep the previous picture");
}

TEST_F(AnalysisProgramsTest, NonFiniteDisplacementGivesAFiniteInertiaLowPass) {
  const Picture out =
      Draw(Program(fx::InertiaLowpassText()), 32, 32,
           {{"physTex", Upload(WithBadTexels(Picture::Filled(32, 32, {0, 0, 0.01f, 0.01f})))}},
           {{"aspYX", 0.5f}});
  EXPECT_TRUE(AllFinite(out));
}

TEST_F(PhysicsProgramTest, NonFinitePastOfThePhysicsIsGoneWithinAFewFrames) {
  sdk::ShaderProgram& physics = Program(fxglsl::analysis_physics_frag_glsl);
  const GLuint field = Upload(RampField(kPhysicsWidth, kPhysicsHeight, 0.5f, kRampSlope));
  const Picture rest = Picture::Filled(kPhysicsWidth, kPhysicsHeight, {0, 0, 0, 0});
  // The past is both targets: position (the picture stepped) and velocity, planted alike.
  Picture cleanVelocity = rest, brokenVelocity = WithBadTexels(rest);
  bool firstOfPair = true;
  ExpectBadPastIsGone("physics", rest, 4, 1e-4f, [&](const Picture& position) {
    Picture& velocity = firstOfPair ? cleanVelocity : brokenVelocity;
    firstOfPair = !firstOfPair;
    const std::vector<Picture> targets =
        DrawPhysicsFrame({&physics}, kPhysicsWidth, kPhysicsHeight,
                         {field, Upload(position), Upload(velocity), 0, 1.0f / 60, 1.0f, 1.0f});
    EXPECT_TRUE(AllFinite(targets[0])) << "spring velocity";
    velocity = targets[0];
    return targets[1];
  });
}

}  // namespace
