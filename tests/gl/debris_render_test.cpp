// The debris atlas and render passes on the GPU, on small hand-made states:
// what a new piece's tile holds and keeps, how pieces are composited with
// the effect's picture, and that the layered render draws what the direct
// loop over all 96 pieces draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "debris/debris_passes.h"
#include "debris/material_table.h"
#include "sdk/scoped_bindings.h"
#include "tests/gl/debris_test_support.h"
#include "tests/gl/picture_check.h"

namespace {

using debris::MaterialTable;
using debris_test::FloatPicture;
using debris_test::Piece;
using debris_test::PieceSet;
using debris_test::Vec4;

constexpr int kWidth = 192;
constexpr int kHeight = 108;
constexpr float kAspect = static_cast<float>(kWidth) / kHeight;
constexpr int kSolid = 1, kGasFire = 5, kLight = 6, kSparks = 7, kDigital = 9;

const debris::Material& Row(int row) { return MaterialTable()[static_cast<size_t>(row)]; }

// A resting piece at (x, y) in uv with the given depth.
Piece Resting(float x, float y, float size, float z) {
  Piece p;
  p.x = x;
  p.y = y;
  p.life = 1.0f;
  p.size = size;
  p.phase = 10.0f;
  p.lifeScale = 1.0f;
  p.z = z;
  return p;
}

PieceSet Only(const Piece& piece, int index = 0) {
  PieceSet pieces(debris::kPieceCount);
  pieces[index] = piece;
  return pieces;
}

void ExpectValidPremultiplied(const hostkit::FloatImage& picture) {
  int bad = 0;
  for (size_t i = 0; i < picture.rgba.size(); i += 4) {
    const float* t = &picture.rgba[i];
    const bool valid =
        std::isfinite(t[3]) && t[3] >= 0.0f && t[3] <= 1.0f &&
        std::all_of(t, t + 3, [&](float c) { return std::isfinite(c) && c >= 0.0f && c <= t[3]; });
    if (!valid) ++bad;
  }
  EXPECT_EQ(bad, 0) << "texels that are not valid premultiplied colour";
}

hostkit::FloatImage AsPicture(const FloatPicture& picture) {
  hostkit::FloatImage image(static_cast<uint32_t>(picture.width),
                            static_cast<uint32_t>(picture.height));
  image.rgba = picture.rgba;
  return image;
}

class DebrisRender : public debris_test::DebrisGLTest {
 protected:
  // Every tile of the current atlas holds one colour.
  void FillAtlas(Vec4 colour) {
    const FloatPicture flat = FloatPicture::Flat(debris::kAtlasWidth, debris::kAtlasHeight, colour);
    sdk::Scoped2DTextureBinding binding(state_.Current().atlas.TextureId());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, debris::kAtlasWidth, debris::kAtlasHeight, GL_RGBA,
                    GL_FLOAT, flat.rgba.data());
  }
  GLuint Picture(Vec4 colour) { return Upload(FloatPicture::Flat(kWidth, kHeight, colour)); }
  hostkit::FloatImage Expected(Vec4 colour) {
    return AsPicture(FloatPicture::Flat(kWidth, kHeight, colour));
  }
};

// With no live piece the output is the effect's picture, clamped to valid
// premultiplied colour.
TEST_F(DebrisRender, NoLivePieceGivesThePictureClamped) {
  const FloatPicture picture = FloatPicture::Make(kWidth, kHeight, [](float u, float v) {
    return Vec4{1.4f * u, 0.5f * v, 0.2f, 0.6f * u + 0.1f};  // red above alpha on the right
  });
  const GLuint texture = Upload(picture);
  PieceSet dead(debris::kPieceCount);
  dead[3] = Resting(0.5f, 0.5f, 0.05f, -0.5f);
  dead[3].life = 0.0f;  // dead, whatever else it holds
  WriteSet(state_.Current(), dead);
  FillAtlas({1, 0.5f, 0.2f, 1});
  const auto result = Render(Row(kSolid), texture, kWidth, kHeight, 0.0f);
  float worst = 0.0f;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Vec4 p = picture.Texel(x, y);
      const Vec4 o = result.At(x, y);
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::fabs(o[c] - std::min(p[c], p[3])));
      worst = std::max(worst, std::fabs(o[3] - p[3]));
    }
  }
  EXPECT_LT(worst, 1e-6f);
  ExpectValidPremultiplied(result.picture);
}

// A piece at depth -0.05 or more is behind the picture: hidden where it is
// opaque. One flying towards the viewer is drawn over it.
TEST_F(DebrisRender, PiecesBehindAreHiddenByTheOpaquePicture) {
  const Vec4 opaque{0.2f, 0.3f, 0.4f, 1.0f};
  const GLuint texture = Picture(opaque);
  FillAtlas({0.9f, 0.6f, 0.1f, 1.0f});
  for (float z : {0.0f, -0.05f, 0.5f}) {
    WriteSet(state_.Current(), Only(Resting(0.5f, 0.5f, 0.06f, z)));
    const auto behind = Render(Row(kSolid), texture, kWidth, kHeight, 0.0f);
    EXPECT_TRUE(fxtest::PicturesMatch(behind.picture, Expected(opaque), 1e-6f,
                                      "debris_behind_z" + std::to_string(z)));
  }
  WriteSet(state_.Current(), Only(Resting(0.5f, 0.5f, 0.06f, -0.3f)));
  const auto front = Render(Row(kSolid), texture, kWidth, kHeight, 0.0f);
  EXPECT_GT(fxtest::CountDifferentPixels(front.picture, Expected(opaque), 0.02f), 40);
  ExpectValidPremultiplied(front.picture);
  // Over a transparent picture the piece behind shows.
  WriteSet(state_.Current(), Only(Resting(0.5f, 0.5f, 0.06f, 0.0f)));
  const auto clear = Render(Row(kSolid), Picture({0, 0, 0, 0}), kWidth, kHeight, 0.0f);
  EXPECT_GT(clear.At(kWidth / 2, kHeight / 2)[3], 0.9f);
  ExpectValidPremultiplied(clear.picture);
}

// Emissive materials add glow: its alpha is its brightest channel, and the
// glow behind an opaque picture is hidden like any piece behind it.
TEST_F(DebrisRender, LightsGlowInFrontAndBehind) {
  FillAtlas({0.2f, 0.4f, 1.0f, 1.0f});
  WriteSet(state_.Current(), Only(Resting(0.5f, 0.5f, 0.03f, 0.0f)));
  const auto glow = Render(Row(kLight), Picture({0, 0, 0, 0}), kWidth, kHeight, 0.0f);
  const Vec4 centre = glow.At(kWidth / 2, kHeight / 2);
  EXPECT_GT(centre[2], 0.3f);
  EXPECT_FLOAT_EQ(centre[3], std::min(1.0f, std::max({centre[0], centre[1], centre[2]})));
  EXPECT_LT(glow.At(5, 5)[3], 1e-6f);
  ExpectValidPremultiplied(glow.picture);

  const Vec4 opaque{0.1f, 0.1f, 0.1f, 1.0f};
  const auto hidden = Render(Row(kLight), Picture(opaque), kWidth, kHeight, 0.0f);
  EXPECT_TRUE(fxtest::PicturesMatch(hidden.picture, Expected(opaque), 1e-6f, "debris_glow_hidden"));
  WriteSet(state_.Current(), Only(Resting(0.5f, 0.5f, 0.03f, -0.2f)));
  const auto front = Render(Row(kLight), Picture(opaque), kWidth, kHeight, 0.0f);
  EXPECT_GT(front.At(kWidth / 2, kHeight / 2)[2], 0.5f);

  // "Gas Fire" is half glow, half ordinary coverage.
  WriteSet(state_.Current(), Only(Resting(0.5f, 0.5f, 0.04f, 0.0f)));
  const auto gas = Render(Row(kGasFire), Picture({0, 0, 0, 0}), kWidth, kHeight, 0.0f);
  EXPECT_GT(gas.At(kWidth / 2, kHeight / 2)[3], 0.05f);
  ExpectValidPremultiplied(gas.picture);
}

// "Digital" pieces are squares on a grid of their own size, and blink: hidden
// in the fifteenths of a second in which their draw is below 0.18.
TEST_F(DebrisRender, DigitalPiecesSnapToTheirGridAndBlink) {
  FillAtlas({0.1f, 0.9f, 0.3f, 1.0f});
  const float size = 0.08f;
  // Off the grid by 0.3 of a cell, so the snapped square is not where the piece is.
  const float cellX = std::floor(0.5f * kAspect / size) + 0.8f;
  const float cellY = std::floor(0.5f / size) + 0.8f;
  Piece piece = Resting(cellX * size / kAspect, cellY * size, size, 0.0f);
  const int index = 7;
  WriteSet(state_.Current(), Only(piece, index));
  float shown = -1.0f, hidden = -1.0f;
  for (int window = 0; window < 200 && (shown < 0.0f || hidden < 0.0f); ++window) {
    const float draw = debris_test::H21(static_cast<float>(index), static_cast<float>(window));
    const float time = (static_cast<float>(window) + 0.5f) / 15.0f;
    if (draw < 0.17f && hidden < 0.0f) hidden = time;
    if (draw > 0.19f && shown < 0.0f) shown = time;
  }
  ASSERT_GE(shown, 0.0f);
  ASSERT_GE(hidden, 0.0f);
  const Vec4 clear{0, 0, 0, 0};
  const auto off = Render(Row(kDigital), Picture(clear), kWidth, kHeight, hidden);
  EXPECT_TRUE(fxtest::PicturesMatch(off.picture, Expected(clear), 1e-6f, "debris_digital_blink"));

  const auto on = Render(Row(kDigital), Picture(clear), kWidth, kHeight, shown);
  ExpectValidPremultiplied(on.picture);
  const float centreX = (std::floor(cellX) + 0.5f) * size;  // P space
  const float centreY = (std::floor(cellY) + 0.5f) * size;
  int covered = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (on.At(x, y)[3] <= 0.01f) continue;
      ++covered;
      const float px = (static_cast<float>(x) + 0.5f) / kWidth * kAspect;
      const float py = (static_cast<float>(y) + 0.5f) / kHeight;
      EXPECT_LE(std::max(std::fabs(px - centreX), std::fabs(py - centreY)), 0.7f * size + 1e-4f)
          << "pixel " << x << ", " << y << " is outside the snapped square";
    }
  }
  EXPECT_GT(covered, 50);
  const int snappedX = static_cast<int>(centreX / kAspect * kWidth);
  const int snappedY = static_cast<int>(centreY * kHeight);
  EXPECT_GT(on.At(snappedX, snappedY)[3], 0.5f) << "the square sits on the grid cell's centre";
}

// Pixels within 0.08 of the bottom edge get a soft shadow under live pieces
// less than 0.23 picture heights up; elsewhere nothing.
TEST_F(DebrisRender, FloorShadowBand) {
  FillAtlas({0.5f, 0.5f, 0.5f, 1.0f});
  const float size = 0.02f;
  const Piece low = Resting(0.5f, 0.15f, size, 0.0f);
  WriteSet(state_.Current(), Only(low));
  const auto result = Render(Row(kSolid), Picture({0, 0, 0, 0}), kWidth, kHeight, 0.0f);
  ExpectValidPremultiplied(result.picture);
  const int column = kWidth / 2;
  for (int y = 0; y < kHeight; ++y) {
    const float v = (static_cast<float>(y) + 0.5f) / kHeight;
    const float cx = 0.5f * kAspect;
    const float px = (static_cast<float>(column) + 0.5f) / kWidth * kAspect;
    const Vec4 o = result.At(column, y);
    if (v < 0.08f) {
      const float spy = (v - 0.03f) * 5.0f;
      const float sx = px - cx;
      const float expected = std::exp(-(sx * sx + spy * spy) / (2.0f * size * size)) *
                             std::exp(-(0.15f - 0.03f) * 12.0f) * 0.5f;
      EXPECT_NEAR(o[3], expected, 2e-3f) << "row " << y;
      EXPECT_EQ(o[0], 0.0f) << "the shadow is black";
    } else if (std::fabs(v - 0.15f) > 0.06f) {
      EXPECT_EQ(o[3], 0.0f) << "row " << y;
    }
  }
  EXPECT_GT(result.At(column, 3)[3], 0.05f);
  EXPECT_EQ(result.At(5, 3)[3], 0.0f) << "far to the side of the piece";
  // A piece higher up casts none.
  WriteSet(state_.Current(), Only(Resting(0.5f, 0.26f, size, 0.0f)));
  const auto high = Render(Row(kSolid), Picture({0, 0, 0, 0}), kWidth, kHeight, 0.0f);
  EXPECT_EQ(high.At(column, 3)[3], 0.0f);
}

// Many live pieces of every kind, spread over the picture and near the floor,
// some in front, some behind, young and old, moving in all directions.
PieceSet Crowd(uint32_t seed) {
  PieceSet pieces(debris::kPieceCount);
  auto next = [&seed]() {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  for (Piece& p : pieces) {
    p.x = -0.1f + 1.2f * next();
    p.y = next() < 0.3f ? 0.03f + 0.2f * next() : next();
    p.vx = (next() - 0.5f) * 3.0f;
    p.vy = (next() - 0.5f) * 3.0f;
    p.life = next() < 0.1f ? 0.0f : next();
    p.angle = 6.0f * next();
    p.size = 0.005f + 0.05f * next();
    p.phase = 97.0f * next();
    p.lifeScale = 1.0f;
    p.z = -1.0f + 2.0f * next();
    p.tilt = 6.0f * next();
  }
  return pieces;
}

class DebrisLayered : public DebrisRender, public ::testing::WithParamInterface<int> {};

// The render draws each piece only over its reach, into layers blended in
// piece order, and composites only the tiles the bins list; the direct loop
// adds every piece at every pixel. What the render leaves out (a far floor
// shadow's faint tail) is below one 8-bit step.
TEST_P(DebrisLayered, MatchesTheDirectLoopOverAllPieces) {
  const int row = GetParam();
  const FloatPicture picture = FloatPicture::Make(kWidth, kHeight, [](float u, float v) {
    const float a = u > 0.3f && u < 0.7f ? 1.0f : 0.3f * v;
    return Vec4{0.7f * a * u, 0.5f * a, 0.3f * a * v, a};
  });
  const GLuint texture = Upload(picture);
  const hostkit::FloatImage plain = AsPicture(picture);
  FillAtlas({0.8f, 0.5f, 0.3f, 0.9f});
  for (uint32_t seed : {1u, 2u}) {
    WriteSet(state_.Current(), Crowd(seed + 17u * static_cast<uint32_t>(row)));
    const auto layered = Render(Row(row), texture, kWidth, kHeight, 1.3f);
    const auto direct = Render(Row(row), texture, kWidth, kHeight, 1.3f, true);
    const std::string name =
        "debris_layered_row" + std::to_string(row) + "_seed" + std::to_string(seed);
    EXPECT_TRUE(fxtest::PicturesMatch(layered.picture, direct.picture, 1.0f / 255.0f, name));
    EXPECT_GT(fxtest::CountDifferentPixels(direct.picture, plain, 0.02f), 200)
        << "the crowd must show";
    ExpectValidPremultiplied(layered.picture);
  }
}

INSTANTIATE_TEST_SUITE_P(Materials, DebrisLayered, ::testing::Range(0, debris::kMaterialCount));

class DebrisBins : public DebrisRender {
 protected:
  // The bin words of every tile for the current set, bottom row first.
  std::vector<Vec4> Bins(const debris::Material& material) {
    const int binsWide = debris::BinCount(kWidth);
    const int binsHigh = debris::BinCount(kHeight);
    sdk::RenderTarget& bins = NewTarget(binsWide, binsHigh, GL_RGBA32F);
    const debris::RenderInputs in{0, kAspect, 0.0f, 1.0f / 60.0f, kWidth, kHeight};
    sdk::ScopedViewport viewport;
    debris::BinPieces(quad_, programs_, state_.Current(),
                      NewTarget(debris::kPieceCount, debris::kReachRows, GL_RGBA32F), bins,
                      material, in);
    return ReadTexels(bins.TextureId(), binsWide, binsHigh);
  }
};

// The bins list a piece only near where it is drawn.
TEST_F(DebrisBins, ListOnlyPiecesThatReachTheTile) {
  WriteSet(state_.Current(), Only(Resting(0.5f, 0.5f, 0.02f, 0.0f), 30));
  int listed = 0;
  for (const Vec4& w : Bins(Row(kSolid))) {
    EXPECT_EQ(w[0], 0.0f);
    EXPECT_EQ(w[2], 0.0f);
    EXPECT_EQ(w[3], 0.0f);
    if (w[1] == 0.0f) continue;
    EXPECT_EQ(w[1], 64.0f) << "piece 30 is bit 6 of the second word";
    ++listed;
  }
  EXPECT_GE(listed, 1);
  EXPECT_LE(listed, 9) << "a piece 0.034 picture heights across touches a few tiles";
}

// A fast spark is a thin streak along its travel: the tiles beside it, well
// inside its reach circle, do not list it.
TEST_F(DebrisBins, ListAFastSparkOnlyAlongItsStreak) {
  Piece spark = Resting(0.5f, 0.5f, 0.006f, 0.0f);
  spark.vx = 6.0f;  // to the right: its reach circle spans most of the picture's height
  WriteSet(state_.Current(), Only(spark, 0));
  const std::vector<Vec4> words = Bins(Row(kSparks));
  const int binsWide = debris::BinCount(kWidth);
  const float row = 0.5f * kHeight / debris::kBinPixels;  // the streak's tile row
  int along = 0;
  for (size_t t = 0; t < words.size(); ++t) {
    if (words[t][0] == 0.0f) continue;
    const float by = static_cast<float>(t / static_cast<size_t>(binsWide)) + 0.5f;
    EXPECT_LE(std::fabs(by - row), 1.0f) << "tile row " << by - 0.5f << " is off the streak";
    ++along;
  }
  EXPECT_GE(along, 3) << "the streak spans several tiles";
}

// The tile of a piece born this frame holds the effect's picture around its
// birth point, a square of twice its size; it keeps it while the piece lives.
TEST_F(DebrisRender, AtlasTileHoldsThePictureAroundTheBirthPoint) {
  const FloatPicture picture = FloatPicture::Make(kWidth, kHeight, [](float u, float v) {
    return Vec4{u, v, 0.5f * u * v, 1.0f};
  });
  const GLuint texture = Upload(picture);
  PieceSet born(debris::kPieceCount);
  const int index = 29;  // column 5, row 2
  born[index] = Resting(0.4f, 0.6f, 0.05f, 0.0f);
  born[index].spawned = 1.0f;
  WriteSet(state_.Next(), born);
  FillAtlas({0.25f, 0.5f, 0.75f, 1.0f});  // last frame's tiles
  {
    sdk::ScopedViewport viewport;
    debris::DrawAtlas(quad_, programs_.atlas, state_, texture, kAspect);
  }
  const hostkit::FloatImage atlas =
      ReadPicture(state_.Next().atlas.TextureId(), debris::kAtlasWidth, debris::kAtlasHeight);
  auto atlasAt = [&](int x, int y) {
    return atlas.Pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
  };
  for (int ty = 0; ty < 32; ty += 3) {
    for (int tx = 0; tx < 32; tx += 3) {
      const float lx = (static_cast<float>(tx) + 0.5f) / 32.0f * 2.0f - 1.0f;
      const float ly = (static_cast<float>(ty) + 0.5f) / 32.0f * 2.0f - 1.0f;
      const Vec4 expected = picture.Sample(0.4f + lx * 0.05f / kAspect, 0.6f + ly * 0.05f);
      const float* actual = atlasAt(5 * 32 + tx, 2 * 32 + ty);
      for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(actual[c], expected[c], 1.5f / 255.0f) << tx << ", " << ty << " channel " << c;
      }
    }
  }
  // Every other tile is last frame's.
  EXPECT_NEAR(atlasAt(10, 10)[2], 0.75f, 1.0f / 255.0f);
  EXPECT_NEAR(atlasAt(11 * 32 + 5, 7 * 32 + 5)[1], 0.5f, 1.0f / 255.0f);

  // The next frame the piece is no longer new: its tile is copied unchanged.
  state_.Flip();
  born[index].spawned = 0.0f;
  born[index].x = 0.9f;  // it moved; the tile does not follow
  WriteSet(state_.Next(), born);
  {
    sdk::ScopedViewport viewport;
    debris::DrawAtlas(quad_, programs_.atlas, state_, texture, kAspect);
  }
  const hostkit::FloatImage kept =
      ReadPicture(state_.Next().atlas.TextureId(), debris::kAtlasWidth, debris::kAtlasHeight);
  EXPECT_TRUE(fxtest::PicturesMatch(kept, atlas, 0.0f, "debris_atlas_kept"));
}

}  // namespace
