// The smoke layer, drawn by the effect's real puff pass over a table drawn by
// the real pre program, against a brute-force gather that lays every puff of
// the table over each pixel in the per-pixel loop's order (generation, then
// cell row, then cell column); and the main program's picture with either.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "effects/ruzudazerevo/smoke_layer.h"
#include "framework/texture_units.h"
#include "sdk/fragment_program.h"
#include "sdk/scoped_bindings.h"
#include "sdk/shader_program.h"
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
// The framework's units for the input, the fields and the table; the puff
// list, the smoke layer and read-backs on units the smoke programs leave free.
constexpr GLuint kInputUnit = fx::units::kInput.unit, kMaskFieldUnit = fx::units::kMaskField.unit,
                 kMotionUnit = fx::units::kMotionField.unit, kPreUnit = fx::units::kPre.unit,
                 kPhysUnit = fx::units::kPhysField.unit, kPuffListUnit = 6, kSmokeLayerUnit = 7,
                 kReadBackUnit = 8;

// What an 8-bit output can show: the layer and the gather must agree to it.
constexpr float kPictureTolerance = 2.0f / 255.0f;

// The gather the puff pass must reproduce: each pixel lays every live puff of
// the table over what came before, written as the per-pixel loop wrote it.
// Row 0 of the list holds the records in table order, row 1 their generation.
const char* const kGatherEveryCell = R"(
uniform sampler2D puffList;
void main()
{
  vec2 P = toP( gl_FragCoord.xy / resolution );
  vec4 acc = vec4( 0.0 );
  int count = textureSize( puffList, 0 ).x;
  for ( int i = 0; i < count; i++ )
  {
    vec4 e = texelFetch( puffList, ivec2( i, 0 ), 0 );
    int gi = int( texelFetch( puffList, ivec2( i, 1 ), 0 ).x );
    float a = emitGen( gi, Life ).y / Life;
    float r = Size * ( 1.0 - 0.45 * a ) * ( 0.6 + 0.8 * e.z );
    float d = distance( P, e.xy );
    if ( d > 2.2 * r ) continue;
    float sp = exp( -d * d / ( 0.35 * r * r ) ) *
               ( 0.55 + 0.45 * fbm2( ( P - e.xy ) * 60.0 + vec2( e.z, e.w ) * 9.0 ) ) * 0.8 *
               ( 1.0 - smoothstep( 0.55, 1.0, a ) ) * smoothstep( 0.0, 0.04, a );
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

// Read on a unit of its own, so the fields stay bound where they are.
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

class SmokePuffsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fxtest::UseSharedGLContext());
    ASSERT_TRUE(pre_.Compile(sdk::kEffectVertexShader, ruzudazerevo_test::PreProgramText()));
    ASSERT_TRUE(main_.Compile(sdk::kEffectVertexShader, ruzudazerevo_test::MainProgramText()));
    ASSERT_TRUE(gather_.Compile(sdk::kEffectVertexShader,
                                ruzudazerevo_test::PuffStageText(kGatherEveryCell)));
    ASSERT_TRUE(smoke_.Initialise(ruzudazerevo_test::PuffVertexText(),
                                  ruzudazerevo_test::PuffFragmentText(),
                                  ruzudazerevo_test::PuffTableVertexText()));
    maskField_ = MakeFloatTexture(1, 1, {1.0f, 0.0f, 0.0f, 0.5f});
    // Motion history above the gate everywhere: the mask decides.
    motion_ = MakeFloatTexture(1, 1, {1.0f, 1.0f, 0.5f, 0.0f});
    SetBodyVelocity(0.0f, 0.0f);
    Bind(kMaskFieldUnit, maskField_);
    Bind(kMotionUnit, motion_);
  }

  void TearDown() override {
    for (GLuint unit : {kInputUnit, kMaskFieldUnit, kMotionUnit, kPreUnit, kPhysUnit, kPuffListUnit,
                        kSmokeLayerUnit}) {
      Bind(unit, 0);
    }
    const GLuint textures[] = {input_, maskField_, motion_, phys_};
    glDeleteTextures(4, textures);
    smoke_.Release();
    pre_.Release();
    main_.Release();
    gather_.Release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  static void Bind(GLuint unit, GLuint texture) {
    sdk::ScopedActiveTextureUnit active(unit);
    glBindTexture(GL_TEXTURE_2D, texture);
  }

  void SetInput(int width, int height, const std::vector<float>& rgba) {
    glDeleteTextures(1, &input_);
    input_ = MakeFloatTexture(width, height, rgba);
    Bind(kInputUnit, input_);
  }

  // Uniform body velocity in uv per second.
  void SetBodyVelocity(float x, float y) {
    glDeleteTextures(1, &phys_);
    phys_ = MakeFloatTexture(1, 1, {x, y, 0.0f, 0.0f});
    Bind(kPhysUnit, phys_);
  }

  std::vector<float> DrawTable(const SmokeUniforms& u) {
    return ruzudazerevo_test::DrawToFloatTarget(
        pre_, kTableW, kTableH, {fx::Input(fx::units::kPre, 0)},
        [&](sdk::ShaderProgram& program) { ruzudazerevo_test::SetSmokeUniforms(program, u); });
  }

  // The puff pass of `smoke` with `table` (possibly none) on the table's unit;
  // `tableReady` says it is this frame's table.
  std::vector<float> DrawLayer(const SmokeUniforms& u, GLuint table, bool tableReady = false) {
    return DrawLayerWith(smoke_, u, table, tableReady);
  }
  std::vector<float> DrawLayerWith(ruzudazerevo::SmokeLayer& smoke, const SmokeUniforms& u,
                                   GLuint table, bool tableReady) {
    Bind(kPreUnit, table);
    const bool drawn = smoke.Draw(u.width, u.height, tableReady, [&](sdk::ShaderProgram& program) {
      ruzudazerevo_test::SetSmokeUniforms(program, u);
      program.Set("preTex", static_cast<int>(kPreUnit));
    });
    EXPECT_TRUE(drawn);
    Bind(kPreUnit, 0);
    return ReadTexture(smoke.Texture(), u.width, u.height);
  }

  // The gather over every live puff of the table's layer-0 tiles, visited in
  // table order; transparent when the table holds none.
  std::vector<float> Gather(const SmokeUniforms& u, const std::vector<float>& table) {
    std::vector<float> records;
    std::vector<float> generations;
    for (int gi = 0; gi < 3; ++gi) {
      for (int row = 0; row < kTileH; ++row) {
        for (int column = 0; column < kTileW; ++column) {
          const float* t = &table[(static_cast<size_t>(row) * kTableW + gi * kTileW + column) * 4];
          if (IsNoPuff(t)) continue;
          records.insert(records.end(), t, t + 4);
          generations.insert(generations.end(), {static_cast<float>(gi), 0.0f, 0.0f, 0.0f});
        }
      }
    }
    const int count = static_cast<int>(records.size() / 4);
    if (count == 0) return std::vector<float>(static_cast<size_t>(u.width) * u.height * 4, 0.0f);
    records.insert(records.end(), generations.begin(), generations.end());
    const GLuint list = MakeFloatTexture(count, 2, records);
    std::vector<float> picture = ruzudazerevo_test::DrawToFloatTarget(
        gather_, u.width, u.height, {{"puffList", kPuffListUnit, list}},
        [&](sdk::ShaderProgram& program) { ruzudazerevo_test::SetSmokeUniforms(program, u); });
    glDeleteTextures(1, &list);
    return picture;
  }

  // The main program's picture with `layer` as its smoke layer.
  std::vector<float> DrawMain(const SmokeUniforms& u, const std::vector<float>& layer) {
    const GLuint texture = MakeFloatTexture(u.width, u.height, layer);
    std::vector<float> picture = ruzudazerevo_test::DrawToFloatTarget(
        main_, u.width, u.height, {{"smokeLayer", kSmokeLayerUnit, texture}},
        [&](sdk::ShaderProgram& program) {
          ruzudazerevo_test::SetSmokeUniforms(program, u);
          program.Set("smokeLayerReady", 1.0f);
        });
    glDeleteTextures(1, &texture);
    return picture;
  }

  sdk::ShaderProgram pre_;
  sdk::ShaderProgram main_;
  sdk::ShaderProgram gather_;
  ruzudazerevo::SmokeLayer smoke_;
  GLuint input_ = 0, maskField_ = 0, motion_ = 0, phys_ = 0;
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

// Without this frame's table the pass works every cell out itself and must
// draw the same layer; only rounding may differ.
TEST_F(SmokePuffsTest, WithoutUsableTableTheLayerIsTheSame) {
  SetBodyVelocity(0.35f, 0.2f);
  const SmokeUniforms u = MovingFigureUniforms(1.45f);
  SetInput(u.width, u.height, FigureInput(u.width, u.height, 0.6f));
  const GLuint table = MakeFloatTexture(kTableW, kTableH, DrawTable(u));
  // Right size, but not a table: a texture some host left on the unit.
  const GLuint foreign = MakeFloatTexture(
      kTableW, kTableH, std::vector<float>(static_cast<size_t>(kTableW) * kTableH * 4, 0.0f));
  // The empty record everywhere, but the wrong size.
  std::vector<float> emptyRecords(static_cast<size_t>(kTileW) * kTileH * 4, 0.0f);
  for (size_t i = 2; i < emptyRecords.size(); i += 4) emptyRecords[i] = -1.0f;
  const GLuint wrongSize = MakeFloatTexture(kTileW, kTileH, emptyRecords);

  const std::vector<float> withTable = DrawLayer(u, table);
  ASSERT_GT(CountCovered(withTable, 0.05f), u.width * u.height / 20);
  struct Case {
    const char* what;
    GLuint texture;
  };
  for (const Case& c :
       {Case{"nothing bound", 0u}, Case{"foreign texture of the table's size", foreign},
        Case{"empty records at the wrong size", wrongSize}}) {
    EXPECT_LT(fxtest::MaxDifference(Picture(DrawLayer(u, c.texture), u.width, u.height),
                                    Picture(withTable, u.width, u.height)),
              1e-3f)
        << c.what;
  }
  const GLuint textures[] = {table, foreign, wrongSize};
  glDeleteTextures(3, textures);
}

// Told that the table is this frame's, the pass draws with the vertex stage
// that reads every cell from it and nothing else: the same layer, bit for
// bit. If that stage does not compile, the pass draws with the full one.
TEST_F(SmokePuffsTest, KnownTableDrawsTheSameLayer) {
  SetBodyVelocity(0.35f, 0.2f);
  const SmokeUniforms u = MovingFigureUniforms(1.45f);
  SetInput(u.width, u.height, FigureInput(u.width, u.height, 0.6f));
  const GLuint table = MakeFloatTexture(kTableW, kTableH, DrawTable(u));
  const std::vector<float> checked = DrawLayer(u, table, false);
  ASSERT_GT(CountCovered(checked, 0.05f), u.width * u.height / 20);
  EXPECT_TRUE(DrawLayer(u, table, true) == checked);

  ruzudazerevo::SmokeLayer broken;
  ASSERT_TRUE(broken.Initialise(ruzudazerevo_test::PuffVertexText(),
                                ruzudazerevo_test::PuffFragmentText(), "not a vertex stage"));
  EXPECT_TRUE(DrawLayerWith(broken, u, table, true) == checked);
  broken.Release();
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
  const float age = 0.3f;
  const float sizeHash = 0.9f;
  const float centreX = 0.93f, centreY = 0.52f;
  std::vector<float> texels = EmptyTable();
  // Generation 0's tile; the record holds the puff's own position.
  float* record = &texels[(static_cast<size_t>(20) * kTableW + 30) * 4];
  record[0] = centreX;
  record[1] = centreY;
  record[2] = sizeHash;
  record[3] = 0.4f;
  const GLuint table = MakeFloatTexture(kTableW, kTableH, texels);
  const std::vector<float> layer = DrawLayer(u, table);
  glDeleteTextures(1, &table);

  const float r = u.size * (1.0f - 0.45f * age) * (0.6f + 0.8f * sizeHash);
  const float fade = 0.8f;
  // Half floats in the layer.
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
