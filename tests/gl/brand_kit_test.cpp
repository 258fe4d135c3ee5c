// The brand kit's text lookups and the screen-anchored logo, with a small atlas and logo.
#include <cmath>
#include <limits>
#include <optional>

#include "tests/gl/glsl_evaluator.h"

namespace glsl_test {
namespace {

using BrandKitTest = GlslLibraryTest;

constexpr int kAtlasUnit = 13;  // the brand textures have no framework unit; effects pick them
constexpr int kLogoUnit = 14;
// Every ordered comparison with NaN is false, so a range check written only to reject values
// outside the line could let it through; the NaN case expects zero ink.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Fills the first two of a case's four inputs and zeroes the rest. The function number is the
// position of the expression in the list passed to Program, so reordering that list means
// renumbering the cases.
Call Args(int function, Vec4 in0, Vec4 in1 = {}) { return {function, {in0, in1, Vec4{}, Vec4{}}}; }

// Uploads all 16 row slots at once, with zeros in those not given, so no row from an earlier
// upload survives. More than 16 rows would write past the buffer. The line count is passed
// separately from the rows. glUniform4fv acts on the program currently in use, so this one must be
// current when the helper runs.
void SetBrandRows(sdk::ShaderProgram& program, const std::vector<Vec4>& rows, int lines) {
  std::vector<float> flat(16 * 4, 0.0f);
  for (size_t k = 0; k < rows.size(); ++k) std::copy(rows[k].begin(), rows[k].end(), &flat[k * 4]);
  glUniform4fv(program.Location("brandRow"), 16, flat.data());
  program.Set("brandLines", lines);
}

// An 8 x 4 atlas whose coverage names the texel: (x + 8 y) / 32.
TEST_F(BrandKitTest, TextLinesAndTheirRange) {
  std::vector<float> atlas;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) atlas.insert(atlas.end(), {float(x + 8 * y) / 32.0f, 0, 0, 1});
  }
  const GLuint atlasTexture = Texture(8, 4, atlas);
  LibraryProgram* program = Program({
      "vec4(brandW(int(in0.x)))",                   // 0
      "vec4(brandInk(int(in0.x), in0.yz))",         // 1
      "vec4(brandText(0, in0.xy, in1.xy, in1.z))",  // 2
      "vec4(brandR(0, in0.xy, in1.xy, in1.z))",     // 3
      "vec4(brandC(0, in0.xy, in1.xy, in1.z))",     // 4
      "vec4(brandLogoLod(in0.x))",                  // 5
  });
  ASSERT_NE(program, nullptr);
  // Line 0 uses the whole atlas and is 4 line heights wide; line 1 the left half of the lower
  // half, 2 line heights wide.
  const float ink0 = float(2 + 8 * 1) / 32.0f;  // q (1.25, 0.3) -> atlas (0.3125, 0.3)
  const float ink1 = float(3 + 8 * 1) / 32.0f;  // q (1.5, 0.8) -> atlas (0.375, 0.4)
  // The three placement cases all land on q (1.25, 0.3), so they share ink0. With origin (1, 0.5)
  // and size 0.1, the line is 0.4 wide: plain text starts at x 1, right-aligned at 0.6 and centred
  // at 0.8, and each probe lies 0.125 further right and 0.03 up.
  const std::vector<Case> cases = {
      {"width of line 0", Args(0, {0, 0, 0, 0}), {4, 4, 4, 4}},
      {"width of line 1", Args(0, {1, 0, 0, 0}), {2, 2, 2, 2}},
      {"width beyond the line count", Args(0, {2, 0, 0, 0}), {0, 0, 0, 0}},
      {"width of a negative line", Args(0, {-1, 0, 0, 0}), {0, 0, 0, 0}},
      {"width of line 16", Args(0, {16, 0, 0, 0}), {0, 0, 0, 0}},
      {"ink of line 0", Args(1, {0, 1.25f, 0.3f, 0}), {ink0, ink0, ink0, ink0}},
      {"ink of line 1", Args(1, {1, 1.5f, 0.8f, 0}), {ink1, ink1, ink1, ink1}},
      {"ink past the line's width", Args(1, {0, 4.5f, 0.5f, 0}), {0, 0, 0, 0}},
      {"ink left of the line", Args(1, {0, -0.1f, 0.5f, 0}), {0, 0, 0, 0}},
      {"ink above the line", Args(1, {0, 1.0f, 1.5f, 0}), {0, 0, 0, 0}},
      {"ink below the line", Args(1, {0, 1.0f, -0.1f, 0}), {0, 0, 0, 0}},
      {"ink at a NaN position", Args(1, {0, kNaN, 0.5f, 0}), {0, 0, 0, 0}},
      {"ink beyond the line count", Args(1, {2, 1.0f, 0.5f, 0}), {0, 0, 0, 0}},
      {"ink of a negative line", Args(1, {-1, 1.0f, 0.5f, 0}), {0, 0, 0, 0}},
      {"ink of line 16", Args(1, {16, 1.0f, 0.5f, 0}), {0, 0, 0, 0}},
      {"text placed in P space",
       Args(2, {1.125f, 0.53f, 0, 0}, {1, 0.5f, 0.1f, 0}),
       {ink0, ink0, ink0, ink0}},
      {"right-aligned text",
       Args(3, {0.725f, 0.53f, 0, 0}, {1, 0.5f, 0.1f, 0}),
       {ink0, ink0, ink0, ink0}},
      {"centred text",
       Args(4, {0.925f, 0.53f, 0, 0}, {1, 0.5f, 0.1f, 0}),
       {ink0, ink0, ink0, ink0}},
      {"20 pixels of a 160-texel logo", Args(5, {0.2f, 0, 0, 0}), {3, 3, 3, 3}},
      {"a box taller than the logo", Args(5, {2.0f, 0, 0, 0}), {0, 0, 0, 0}},
  };
  ExpectCases(*program, cases, [&](sdk::ShaderProgram& p) {
    BindSampler(p, "brandTex", kAtlasUnit, atlasTexture);
    SetBrandRows(p, {{1, 1, 0, 4}, {0.5f, 0.5f, 0, 2}}, 2);
    // The height of 100 pixels sets the level-of-detail cases: a box 0.2 high covers 20 pixels,
    // and 160 / 20 = 8 texels per pixel gives level 3. A box 2.0 high covers 200 pixels, more than
    // the logo has, and the level stops at 0.
    p.Set("resolution", 200.0f, 100.0f);
    p.Set("brandLogoPos", 0.0f, 0.0f, 1.0f, 160.0f);
  });
}

// Draws the logo over a fixed colour and compares probes inside and outside the expected box, so a
// logo in the wrong corner fails as well as a missing one.
TEST_F(BrandKitTest, ScreenLogoPlacements) {
  // 2 x 2 logo stored top row first: red on top, green below, both half covered.
  const Vec4 red = {0.5f, 0, 0, 0.5f};
  // Colours are premultiplied: the green channel already carries the 0.5 alpha.
  const Vec4 green = {0, 0.5f, 0, 0.5f};
  const GLuint logo =
      Texture(2, 2,
              {red[0], red[1], red[2], red[3], red[0], red[1], red[2], red[3], green[0], green[1],
               green[2], green[3], green[0], green[1], green[2], green[3]});
  LibraryProgram* program = Program({"brandScreen(in0, in1.xy)"});
  ASSERT_NE(program, nullptr);

  // A 2:1 output; a logo of aspect 1 is 0.16 high with a margin of 0.045 (P units).
  constexpr float kAspect = 2.0f;
  // Lower-left corner and size in P units, where y grows upward and runs from 0 to 1 while x runs
  // from 0 to kAspect.
  struct Box {
    float x, y, w, h;
  };
  // Right-hand boxes start at 2 - 0.045 - 0.16 = 1.795, upper ones at 1 - 0.045 - 0.16 = 0.795.
  const Box topLeft{0.045f, 0.795f, 0.16f, 0.16f}, topRight{1.795f, 0.795f, 0.16f, 0.16f},
      bottomLeft{0.045f, 0.045f, 0.16f, 0.16f}, bottomRight{1.795f, 0.045f, 0.16f, 0.16f},
      centre{0.92f, 0.42f, 0.16f, 0.16f};
  struct Run {
    const char* what;
    float loaded, logoAspect, placement, opacity;
    // Offset in x and y as fractions of the screen, then a size factor, then the logo's height in
    // texels. An offset of 0.1 moves the box by 0.1 * 2 = 0.2 in P, from 0.045 to 0.245.
    Vec4 position;  // brandLogoPos
    // Empty when nothing may be drawn, so every probe must return the colour underneath unchanged.
    std::optional<Box> expected;
  };
  const Vec4 plain = {0, 0, 1, 2};
  // Placements 2 to 5 are the corners and those tested from 6 up fall back to the centre. At
  // aspect 20 the logo would be 3.2 wide, so it shrinks to 1.84, which is 0.92 of the screen
  // width, and its height follows as 1.84 / 20 = 0.092.
  const Run runs[] = {
      {"no logo loaded", 0, 1, 2, 1, plain, std::nullopt},
      {"placement 0", 1, 1, 0, 1, plain, std::nullopt},
      {"with text", 1, 1, 1, 1, plain, std::nullopt},
      {"top left", 1, 1, 2, 1, plain, topLeft},
      {"top right", 1, 1, 3, 1, plain, topRight},
      {"bottom left", 1, 1, 4, 1, plain, bottomLeft},
      {"bottom right", 1, 1, 5, 1, plain, bottomRight},
      {"placement 6", 1, 1, 6, 1, plain, centre},
      {"placement 7", 1, 1, 7, 1, plain, centre},
      {"placement 100", 1, 1, 100, 1, plain, centre},
      {"half opacity", 1, 1, 2, 0.5f, plain, topLeft},
      {"offset by screen fractions",
       1,
       1,
       4,
       1,
       {0.1f, 0.2f, 1, 2},
       Box{0.245f, 0.245f, 0.16f, 0.16f}},
      {"double size", 1, 1, 5, 1, {0, 0, 2, 2}, Box{1.635f, 0.045f, 0.32f, 0.32f}},
      {"aspect 0 counts as 0.05", 1, 0, 6, 1, plain, Box{0.996f, 0.42f, 0.008f, 0.16f}},
      {"a very wide logo is shrunk to fit", 1, 20, 6, 1, plain, Box{0.08f, 0.454f, 1.84f, 0.092f}},
  };
  const Vec4 under = {0, 0, 0.4f, 0.8f};

  for (const Run& run : runs) {
    SCOPED_TRACE(run.what);
    // Probe the upper and the lower half of every standard box and of the expected one.
    std::vector<Box> probed = {topLeft, topRight, bottomLeft, bottomRight, centre};
    if (run.expected) probed.push_back(*run.expected);
    std::vector<Case> cases;
    for (const Box& box : probed) {
      // Quarter points keep clear of the box edges and of the seam between the red and green
      // halves, where rounding could decide the result.
      for (const float qy : {0.75f, 0.25f}) {
        const float px = box.x + 0.25f * box.w;
        const float py = box.y + qy * box.h;
        Vec4 expected = under;
        const std::optional<Box>& e = run.expected;
        // Tested by position, not by which box the probe came from, because boxes can overlap: the
        // centre box's probes at y 0.54 and 0.46 also fall inside the wide logo's box.
        if (e && px > e->x && px < e->x + e->w && py > e->y && py < e->y + e->h) {
          const Vec4& logoColour = (py - e->y) / e->h > 0.5f ? red : green;
          for (int k = 0; k < 4; ++k) {
            const float l = logoColour[k] * run.opacity;
            // Premultiplied "over" blending, with opacity scaling both colour and alpha. Red at
            // half opacity gives 0.25 red, blue 0.4 * 0.75 = 0.3 and alpha 0.25 + 0.8 * 0.75 =
            // 0.85.
            expected[k] = l + under[k] * (1.0f - logoColour[3] * run.opacity);
          }
        }
        cases.push_back({"probe at P (" + std::to_string(px) + ", " + std::to_string(py) + ")",
                         Args(0, under, {px / kAspect, py, 0, 0}), expected, 1e-5f});
      }
    }
    ExpectCases(*program, cases, [&](sdk::ShaderProgram& p) {
      BindSampler(p, "brandLogo", kLogoUnit, logo);
      p.Set("resolution", 200.0f, 100.0f);
      p.Set("brandLogoInfo", run.loaded, run.logoAspect, run.placement, run.opacity);
      p.Set("brandLogoPos", run.position[0], run.position[1], run.position[2], run.position[3]);
    });
  }
}

}  // namespace
}  // namespace glsl_test
