// The smoke layer, drawn by the effect's real puff pass over a table drawn by
// the real pre program, against a brute-force gather that lays every puff of
// the table over each pixel in the per-pixel loop's order (generation, then
// cell row, then cell column); and the main program's picture with either.
// The fields stand in for a subject that has moved like this for a while: the
// motion field's eased moving subject has settled where its aim is.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "effects/ruzudazerevo/smoke_layer.h"
#include "framework/texture_units.h"
#include "sdk/fragment_program.h"
#include "sdk/fullscreen_quad.h"
#include "sdk/scoped_bindings.h"
#include "sdk/shader_program.h"
#include "tests/gl/glsl_reference.h"
#include "tests/gl/picture_check.h"
#include "tests/gl/ruzudazerevo_gl_support.h"
#include "tests/gl/shared_gl_context.h"

namespace {

using ruzudazerevo_test::MakeFloatTexture;
using ruzudazerevo_test::SmokeUniforms;

constexpr int kTableW = 1920;
constexpr int kTableH = 384;
constexpr int kTileW = 640;
constexpr int kTileH = 192;
// The puff list and read-backs on units the smoke programs leave free.
constexpr GLuint kPuffListUnit = 6, kReadBackUnit = 8;

// What an 8-bit output can show: the layer and the gather must agree to it.
constexpr float kPictureTolerance = 2.0f / 255.0f;

// The gather the puff pass must reproduce: each pixel lays every live puff of
// the table over what came before, in generation order and then table order,
// each carried by its generation's birth velocity and faded by its gates.
// Row 0 of the list holds the records in table order, row 1 their generation
// and their place in the tile.
const char* const kGatherEveryCell = R"(
uniform sampler2D puffList;
uniform vec2 birthVel[3];
void main()
{
  vec2 P = toP( gl_FragCoord.xy / resolution );
  vec4 acc = vec4( 0.0 );
  int count = textureSize( puffList, 0 ).x;
  for ( int i = 0; i < count; i++ )
  {
    vec4 e = texelFetch( puffList, ivec2( i, 0 ), 0 );
    vec4 place = texelFetch( puffList, ivec2( i, 1 ), 0 );
    int gi = int( place.x );
    vec2 cid = place.yz + emitOrigin( gi, SMOKE_CELL, Life, smokeStartVel(), smokeAccel() );
    float age = emitGen( gi, Life ).y;
    float a = age / Life;
    vec2 ou = toUV( ( cid + 0.2 + 0.6 * e.zw ) * SMOKE_CELL );
    float gate = smoothstep( 0.08, 0.8, motionAt( ou ).a );
    vec2 v = 1.6 * birthVel[gi];
    e.xy += vec2( v.x * ASPECT(), v.y ) * 2.0 * Inertia * 0.3 * ( 1.0 - exp( -age / 0.3 ) );
    float r = Size * ( 1.0 - 0.45 * a ) * ( 0.6 + 0.8 * e.z );
    float d = distance( P, e.xy );
    if ( d > 2.2 * r ) continue;
    float sp = exp( -d * d / ( 0.35 * r * r ) ) *
               ( 0.55 + 0.45 * fbm2( ( P - e.xy ) * 60.0 + vec2( e.z, e.w ) * 9.0 ) ) * 0.8 *
               ( 1.0 - smoothstep( 0.55, 1.0, a ) ) * smoothstep( 0.0, 0.04, a ) * gate;
    if ( sp <= 0.0 ) continue;
    vec3 c = plumaSm( e.w + SMOKE_SEED * 0.1 ) * ( 1.1 - 0.5 * a );
    acc = over( vec4( c * sp, sp ), acc );
  }
  fragColor = acc;
}
)";

// A keyed figure: a body of 0.22 x 0.36 picture heights with its lower left
// corner at (left, 0.1) and a round head above it; grey, alpha 1 inside.
std::vector<float> FigureInput(int width, int height, float left) {
  std::vector<float> rgba(static_cast<size_t>(width) * height * 4, 0.0f);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float px = (static_cast<float>(x) + 0.5f) / static_cast<float>(height);
      const float py = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
      const bool body = px >= left && px < left + 0.22f && py >= 0.1f && py < 0.46f;
      const bool head = std::hypot(px - (left + 0.11f), py - 0.54f) < 0.07f;
      if (!body && !head) continue;
      float* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = p[1] = p[2] = 0.5f;
      p[3] = 1.0f;
    }
  }
  return rgba;
}

bool IsNoPuff(const float* t) { return t[2] < 0.0f; }

using fxtest::Smoothstep;

// RGBA texels read back at the uniforms' size, as a picture to compare.
hostkit::FloatImage Picture(std::vector<float> rgba, int width, int height) {
  hostkit::FloatImage picture;
  picture.width = static_cast<uint32_t>(width);
  picture.height = static_cast<uint32_t>(height);
  picture.rgba = std::move(rgba);
  return picture;
}

int CountCovered(const std::vector<float>& rgba, float minAlpha) {
  int count = 0;
  for (size_t i = 3; i < rgba.size(); i += 4) count += rgba[i] > minAlpha ? 1 : 0;
  return count;
}

float MostCovered(const std::vector<float>& rgba) {
  float most = 0.0f;
  for (size_t i = 3; i < rgba.size(); i += 4) most = std::max(most, rgba[i]);
  return most;
}

std::vector<float> ReadTexture(GLuint texture, int width, int height) {
  std::vector<float> texels(static_cast<size_t>(width) * height * 4, 0.0f);
  sdk::ScopedActiveTextureUnit unit(kReadBackUnit);
  sdk::Scoped2DTextureBinding binding(texture);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texels.data());
  return texels;
}

// A table with nothing but the empty record, as the pre pass leaves it
// when no cell emits.
std::vector<float> EmptyTable() {
  std::vector<float> texels(static_cast<size_t>(kTableW) * kTableH * 4, 0.0f);
  for (size_t i = 2; i < texels.size(); i += 4) texels[i] = -1.0f;
  return texels;
}

// A table holding one puff record in generation 0's tile.
std::vector<float> OnePuffTable(int column, int row, float x, float y, float sizeHash,
                                float colourHash) {
  std::vector<float> texels = EmptyTable();
  float* record = &texels[(static_cast<size_t>(row) * kTableW + column) * 4];
  record[0] = x;
  record[1] = y;
  record[2] = sizeHash;
  record[3] = colourHash;
  return texels;
}

class SmokePuffsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fxtest::UseSharedGLContext());
    ASSERT_TRUE(pre_.Compile(sdk::kEffectVertexShader, ruzudazerevo_test::PreProgramText()));
    ASSERT_TRUE(main_.Compile(sdk::kEffectVertexShader, ruzudazerevo_test::MainProgramText()));
    ASSERT_TRUE(gather_.Compile(sdk::kEffectVertexShader,
                                ruzudazerevo_test::PuffStageText(kGatherEveryCell)));
    ASSERT_TRUE(quad_.Initialise());
    ASSERT_TRUE(smoke_.Initialise(ruzudazerevo_test::PuffPassTexts()));
    maskField_ = MakeFloatTexture(1, 1, {1.0f, 0.0f, 0.0f, 0.5f});
    SetMotionHistory(1.0f);  // above the gate everywhere: the input's mask decides
    SetBirthVelocities({{{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}}});
  }

  void TearDown() override {
    glDeleteTextures(static_cast<GLsizei>(Textures().size()), Textures().data());
    smoke_.Release();
    quad_.Release();
    pre_.Release();
    main_.Release();
    gather_.Release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  std::array<GLuint, 6> Textures() const {
    return {input_, maskField_, motion_, birth_[0], birth_[1], birth_[2]};
  }

  void SetInput(int width, int height, const std::vector<float>& rgba) {
    glDeleteTextures(1, &input_);
    input_ = MakeFloatTexture(width, height, rgba);
    inputWidth_ = width;
    inputHeight_ = height;
    inputRgba_ = rgba;
    MakeMotionField();
  }

  void SetMotionHistory(float history) {
    history_ = history;
    MakeMotionField();
  }

  // "Full Frame": the mask pass takes the whole picture for the subject.
  void SetWholePictureSubject() {
    wholePicture_ = true;
    MakeMotionField();
  }

  // The motion field at the input's size: the history everywhere, and the
  // moving subject settled for the input's alpha (or the whole picture).
  void MakeMotionField() {
    const size_t texels = inputRgba_.empty() ? 1 : inputRgba_.size() / 4;
    std::vector<float> field(texels * 4);
    for (size_t i = 0; i < texels; ++i) {
      const float mask = wholePicture_ ? 1.0f : inputRgba_.empty() ? 0.0f : inputRgba_[i * 4 + 3];
      const float texel[4] = {history_, 1.0f, 0.5f, fxtest::MovingSubjectAim(mask, history_)};
      std::copy(texel, texel + 4, &field[i * 4]);
    }
    glDeleteTextures(1, &motion_);
    motion_ = inputRgba_.empty() ? MakeFloatTexture(1, 1, field)
                                 : MakeFloatTexture(inputWidth_, inputHeight_, field);
  }

  // Each generation's body velocity at its birth, uniform, in uv per second.
  void SetBirthVelocities(const std::array<std::array<float, 2>, 3>& velocities) {
    birthVelocities_ = velocities;
    for (int gi = 0; gi < 3; ++gi) {
      glDeleteTextures(1, &birth_[gi]);
      birth_[gi] = MakeFloatTexture(1, 1, {velocities[gi][0], velocities[gi][1], 0.0f, 1.0f});
    }
  }
  void SetBodyVelocity(float x, float y) { SetBirthVelocities({{{x, y}, {x, y}, {x, y}}}); }

  // The input and the fields on the framework's units; the physics field is
  // the first generation's birth velocity, which the table must not show.
  std::vector<sdk::PassInput> FieldInputs() const {
    namespace units = fx::units;
    return {fx::Input(units::kInput, input_), fx::Input(units::kMaskField, maskField_),
            fx::Input(units::kMotionField, motion_), fx::Input(units::kPhysField, birth_[0])};
  }

  std::vector<float> DrawTable(const SmokeUniforms& u) {
    std::vector<sdk::PassInput> inputs = FieldInputs();
    inputs.push_back(fx::Input(fx::units::kPre, 0));
    return ruzudazerevo_test::DrawToFloatTarget(
        pre_, kTableW, kTableH, inputs,
        [&](sdk::ShaderProgram& program) { ruzudazerevo_test::SetSmokeUniforms(program, u); });
  }

  // The puff pass of `smoke` with `table`, or with none (0).
  std::vector<float> DrawLayer(const SmokeUniforms& u, GLuint table) {
    return DrawLayerWith(smoke_, u, table);
  }
  std::vector<float> DrawLayerWith(ruzudazerevo::SmokeLayer& smoke, const SmokeUniforms& u,
                                   GLuint table) {
    ruzudazerevo::PuffInputs inputs;
    inputs.input = input_;
    inputs.maskField = maskField_;
    inputs.motionField = motion_;
    inputs.table = table;
    inputs.birthVelocity = {birth_[0], birth_[1], birth_[2]};
    const bool drawn = smoke.Draw(
        quad_, {u.width, u.height}, inputs,
        [&](sdk::ShaderProgram& program) { ruzudazerevo_test::SetSmokeUniforms(program, u); });
    EXPECT_TRUE(drawn);
    return ReadTexture(smoke.Texture(), u.width, u.height);
  }

  // The gather over every live puff of the table's layer-0 tiles, visited in
  // table order; transparent when the table holds none.
  std::vector<float> Gather(const SmokeUniforms& u, const std::vector<float>& table) {
    std::vector<float> records;
    std::vector<float> places;
    for (int gi = 0; gi < 3; ++gi) {
      for (int row = 0; row < kTileH; ++row) {
        for (int column = 0; column < kTileW; ++column) {
          const float* t = &table[(static_cast<size_t>(row) * kTableW + gi * kTileW + column) * 4];
          if (IsNoPuff(t)) continue;
          records.insert(records.end(), t, t + 4);
          places.insert(places.end(), {static_cast<float>(gi), static_cast<float>(column),
                                       static_cast<float>(row), 0.0f});
        }
      }
    }
    const int count = static_cast<int>(records.size() / 4);
    if (count == 0) return std::vector<float>(static_cast<size_t>(u.width) * u.height * 4, 0.0f);
    records.insert(records.end(), places.begin(), places.end());
    const GLuint list = MakeFloatTexture(count, 2, records);
    std::vector<sdk::PassInput> inputs = FieldInputs();
    inputs.push_back({"puffList", kPuffListUnit, list});
    std::vector<float> picture = ruzudazerevo_test::DrawToFloatTarget(
        gather_, u.width, u.height, inputs, [&](sdk::ShaderProgram& program) {
          ruzudazerevo_test::SetSmokeUniforms(program, u);
          std::array<float, 6> velocities{};
          for (int gi = 0; gi < 3; ++gi) {
            velocities[gi * 2] = birthVelocities_[gi][0];
            velocities[gi * 2 + 1] = birthVelocities_[gi][1];
          }
          glUniform2fv(program.Location("birthVel"), 3, velocities.data());
        });
    glDeleteTextures(1, &list);
    return picture;
  }

  // The main program's picture with `layer` as its smoke layer.
  std::vector<float> DrawMain(const SmokeUniforms& u, const std::vector<float>& layer) {
    const GLuint texture = MakeFloatTexture(u.width, u.height, layer);
    std::vector<sdk::PassInput> inputs = FieldInputs();
    inputs.push_back(fx::Input(fx::units::kEffectLayer, texture));
    std::vector<float> picture = ruzudazerevo_test::DrawToFloatTarget(
        main_, u.width, u.height, inputs, [&](sdk::ShaderProgram& program) {
          ruzudazerevo_test::SetSmokeUniforms(program, u);
          program.Set("effectLayerReady", 1.0f);
        });
    glDeleteTextures(1, &texture);
    return picture;
  }

  sdk::ShaderProgram pre_;
  sdk::ShaderProgram main_;
  sdk::ShaderProgram gather_;
  sdk::FullscreenQuad quad_;
  ruzudazerevo::SmokeLayer smoke_;
  GLuint input_ = 0, maskField_ = 0, motion_ = 0;
  int inputWidth_ = 0, inputHeight_ = 0;
  std::vector<float> inputRgba_;
  float history_ = 1.0f;
  bool wholePicture_ = false;
  GLuint birth_[3] = {0, 0, 0};
  std::array<std::array<float, 2>, 3> birthVelocities_{};
};

SmokeUniforms MovingFigureUniforms(float time) {
  SmokeUniforms u;
  u.time = time;
  u.width = 192;
  u.height = 108;
  u.size = 0.15f;
  u.inertia = 1.0f;
  u.amount = 0.8f;
  return u;
}

// Frames of a figure walking right while the body's velocity carries its
// puffs: large puffs reach many cells beyond their own, across cell borders.
TEST_F(SmokePuffsTest, MovingFigureMatchesTheGatherOverEveryCell) {
  SetBodyVelocity(0.35f, 0.2f);
  for (const float time : {0.9f, 1.45f, 2.2f, 3.05f}) {
    const SmokeUniforms u = MovingFigureUniforms(time);
    SetInput(u.width, u.height, FigureInput(u.width, u.height, 0.2f + 0.3f * time));
    const std::vector<float> tableTexels = DrawTable(u);
    const GLuint table = MakeFloatTexture(kTableW, kTableH, tableTexels);
    const std::vector<float> layer = DrawLayer(u, table);
    glDeleteTextures(1, &table);
    const std::vector<float> gathered = Gather(u, tableTexels);

    EXPECT_GT(CountCovered(gathered, 0.05f), u.width * u.height / 20)
        << "time " << time << ": the frame should show plenty of smoke";
    const std::string frame = "smoke_puffs_t" + std::to_string(time);
    EXPECT_TRUE(fxtest::PicturesMatch(Picture(layer, u.width, u.height),
                                      Picture(gathered, u.width, u.height), kPictureTolerance,
                                      frame + "_layer"));
    EXPECT_TRUE(fxtest::PicturesMatch(Picture(DrawMain(u, layer), u.width, u.height),
                                      Picture(DrawMain(u, gathered), u.width, u.height),
                                      kPictureTolerance, frame + "_main"))
        << "time " << time;
  }
}

TEST_F(SmokePuffsTest, DefaultSizeMatchesTheGatherOverEveryCell) {
  SetBodyVelocity(-0.2f, 0.1f);
  SmokeUniforms u = MovingFigureUniforms(1.7f);
  u.size = 0.05f;
  u.amount = 1.0f;
  SetInput(u.width, u.height, FigureInput(u.width, u.height, 0.6f));
  const std::vector<float> tableTexels = DrawTable(u);
  const GLuint table = MakeFloatTexture(kTableW, kTableH, tableTexels);
  const std::vector<float> layer = DrawLayer(u, table);
  glDeleteTextures(1, &table);
  const std::vector<float> gathered = Gather(u, tableTexels);
  EXPECT_GT(CountCovered(gathered, 0.05f), u.width * u.height / 50);
  EXPECT_TRUE(fxtest::PicturesMatch(Picture(layer, u.width, u.height),
                                    Picture(gathered, u.width, u.height), kPictureTolerance,
                                    "smoke_puffs_default_size_layer"));
}

// Without a table the pass works every cell out itself and must draw the
// same layer; only rounding may differ. A table program that does not
// compile leaves the pass drawing that way, bit for bit.
TEST_F(SmokePuffsTest, WithoutTableTheLayerIsTheSame) {
  SetBodyVelocity(0.35f, 0.2f);
  const SmokeUniforms u = MovingFigureUniforms(1.45f);
  SetInput(u.width, u.height, FigureInput(u.width, u.height, 0.6f));
  const GLuint table = MakeFloatTexture(kTableW, kTableH, DrawTable(u));
  const std::vector<float> withTable = DrawLayer(u, table);
  ASSERT_GT(CountCovered(withTable, 0.05f), u.width * u.height / 20);
  const std::vector<float> inPlace = DrawLayer(u, 0);
  EXPECT_LT(fxtest::MaxDifference(Picture(inPlace, u.width, u.height),
                                  Picture(withTable, u.width, u.height)),
            1e-3f);

  ruzudazerevo::SmokeLayer broken;
  ruzudazerevo::PuffPassTexts brokenTexts = ruzudazerevo_test::PuffPassTexts();
  brokenTexts.cellsFromTable = "not a fragment stage";
  ASSERT_TRUE(broken.Initialise(brokenTexts));
  EXPECT_TRUE(DrawLayerWith(broken, u, table) == inPlace);
  broken.Release();
  glDeleteTextures(1, &table);
}

// Each generation is carried by the velocity its own birth left: the layer
// matches the gather with three different velocities, and differs from the
// layer with all three the same.
TEST_F(SmokePuffsTest, EachGenerationIsCarriedByItsOwnBirthVelocity) {
  const SmokeUniforms u = MovingFigureUniforms(2.2f);
  SetInput(u.width, u.height, FigureInput(u.width, u.height, 0.5f));
  const std::vector<float> tableTexels = DrawTable(u);
  const GLuint table = MakeFloatTexture(kTableW, kTableH, tableTexels);
  SetBodyVelocity(0.3f, 0.0f);
  const std::vector<float> allAlike = DrawLayer(u, table);
  SetBirthVelocities({{{0.3f, 0.0f}, {-0.3f, 0.2f}, {0.0f, -0.25f}}});
  const std::vector<float> layer = DrawLayer(u, table);
  glDeleteTextures(1, &table);
  EXPECT_TRUE(fxtest::PicturesMatch(Picture(layer, u.width, u.height),
                                    Picture(Gather(u, tableTexels), u.width, u.height),
                                    kPictureTolerance, "smoke_puffs_birth_velocities"));
  EXPECT_GT(fxtest::MaxDifference(Picture(layer, u.width, u.height),
                                  Picture(allAlike, u.width, u.height)),
            0.1f);
}

// A puff whose birth point sits in a gate's soft band is faded, not cut:
// half way up either band of the moving subject's aim it shows at the share
// of its coverage that the gate's own band gives an aim of 0.5, at the band's
// lower end not at all.
TEST_F(SmokePuffsTest, GatesFadeAPuffInsteadOfCuttingIt) {
  SmokeUniforms u;
  u.width = 192;
  u.height = 108;
  u.size = 0.1f;
  u.time = 0.75f;  // generation 0 at normalised age 0.3: fully faded in
  const GLuint table =
      MakeFloatTexture(kTableW, kTableH, OnePuffTable(30, 20, 0.9f, 0.5f, 0.5f, 0.3f));
  struct Case {
    const char* what;
    float inputAlpha;  // the subject's mask at the birth point
    float history;     // motion history there
    float share;       // of the fully open gates' coverage
  };
  const Case cases[] = {{"open", 1.0f, 1.0f, 1.0f},
                        {"mask half way", 0.65f, 1.0f, Smoothstep(0.08f, 0.8f, 0.5f)},
                        {"motion half way", 1.0f, 0.35f, Smoothstep(0.08f, 0.8f, 0.5f)},
                        {"mask at the threshold", 0.5f, 1.0f, 0.0f},
                        {"motion at the threshold", 1.0f, 0.25f, 0.0f}};
  float open = 0.0f;
  for (const Case& c : cases) {
    SetInput(1, 1, {c.inputAlpha, c.inputAlpha, c.inputAlpha, c.inputAlpha});
    SetMotionHistory(c.history);
    const float most = MostCovered(DrawLayer(u, table));
    if (c.share == 1.0f) open = most;
    ASSERT_GT(open, 0.3f);
    EXPECT_NEAR(most, c.share * open, 0.01f) << c.what;
  }
  glDeleteTextures(1, &table);
}

// A valid table whose layer-0 tiles are empty draws nothing, whatever the
// fields would let the cells emit.
TEST_F(SmokePuffsTest, ReadsAValidTable) {
  const SmokeUniforms u = MovingFigureUniforms(1.45f);
  SetInput(u.width, u.height, FigureInput(u.width, u.height, 0.6f));
  ASSERT_GT(CountCovered(DrawLayer(u, 0), 0.05f), 0) << "worked out in place, the cells emit";
  const GLuint empty = MakeFloatTexture(kTableW, kTableH, EmptyTable());
  EXPECT_EQ(CountCovered(DrawLayer(u, empty), 0.0f), 0);
  glDeleteTextures(1, &empty);
}

// One puff of the largest Size alone in the table: every pixel's coverage
// lies between the Gaussian envelopes the noise can give (0.55 to 1 times
// the blob), so the puff is round and whole, and its edge falls to nothing.
TEST_F(SmokePuffsTest, SingleLargePuffIsWholeAndRound) {
  SmokeUniforms u;
  u.width = 384;
  u.height = 216;
  u.size = 0.15f;
  u.life = 2.5f;
  u.time = 0.75f;  // generation 0 at normalised age 0.3: fully faded in
  u.scope = 0.0f;  // "Full Frame": the gates are open wherever there is motion
  SetWholePictureSubject();
  const float age = 0.3f;
  const float sizeHash = 0.9f;
  const float centreX = 0.93f, centreY = 0.52f;
  // Generation 0's tile; the record holds the puff's own position.
  const GLuint table =
      MakeFloatTexture(kTableW, kTableH, OnePuffTable(30, 20, centreX, centreY, sizeHash, 0.4f));
  const std::vector<float> layer = DrawLayer(u, table);
  glDeleteTextures(1, &table);

  const float r = u.size * (1.0f - 0.45f * age) * (0.6f + 0.8f * sizeHash);
  const float fade = 0.8f;
  // Rounding in the blob and the noise.
  const float slack = 2e-3f;
  int inside = 0;
  for (int y = 0; y < u.height; ++y) {
    for (int x = 0; x < u.width; ++x) {
      const float px = (static_cast<float>(x) + 0.5f) / static_cast<float>(u.height);
      const float py = (static_cast<float>(y) + 0.5f) / static_cast<float>(u.height);
      const float d = std::hypot(px - centreX, py - centreY);
      const float alpha = layer[(static_cast<size_t>(y) * u.width + x) * 4 + 3];
      const float blob = fade * std::exp(-d * d / (0.35f * r * r));
      if (d > 2.2f * r * 1.01f) {
        ASSERT_EQ(alpha, 0.0f) << "pixel " << x << ", " << y << " beyond the puff's reach";
        continue;
      }
      if (d >= 2.2f * r * 0.99f) continue;  // the reach's own edge may go either way
      ++inside;
      ASSERT_GE(alpha, 0.55f * blob - slack)
          << "pixel " << x << ", " << y << " at " << d / r << " r";
      ASSERT_LE(alpha, blob + slack) << "pixel " << x << ", " << y << " at " << d / r << " r";
    }
  }
  // The whole disc of 2.2 radii lies inside the picture.
  const float discPixels = 3.14159f * std::pow(2.2f * r * static_cast<float>(u.height), 2.0f);
  EXPECT_GT(static_cast<float>(inside), 0.95f * discPixels);
}

// A picture wider than the table (more than 19.2 picture heights) still
// smokes right to its right edge: cells off the table are worked out in place.
TEST_F(SmokePuffsTest, PictureWiderThanTheTableSmokesToItsEdge) {
  SmokeUniforms u;
  u.width = 840;
  u.height = 40;  // 21 picture heights
  u.time = 1.3f;
  u.size = 0.15f;
  u.amount = 1.0f;
  u.scope = 0.0f;  // "Full Frame": every cell may emit
  SetInput(u.width, u.height,
           std::vector<float>(static_cast<size_t>(u.width) * u.height * 4, 0.5f));
  SetWholePictureSubject();
  const GLuint table = MakeFloatTexture(kTableW, kTableH, DrawTable(u));
  const std::vector<float> layer = DrawLayer(u, table);
  glDeleteTextures(1, &table);
  // Coverage in the columns beyond 19.5 picture heights.
  std::vector<float> beyond;
  for (int y = 0; y < u.height; ++y) {
    for (int x = u.height * 39 / 2; x < u.width; ++x) {
      beyond.push_back(layer[(static_cast<size_t>(y) * u.width + x) * 4 + 3]);
    }
  }
  int covered = 0;
  for (float alpha : beyond) covered += alpha > 0.05f ? 1 : 0;
  EXPECT_GT(covered, static_cast<int>(beyond.size()) / 4);
}

}  // namespace
