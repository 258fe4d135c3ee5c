// Which variant a frame's parameter values select, and the text it compiles.
#include "framework/program_variants.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds the three-switch set that the tests share and checks how parameter values become a key
// and a key becomes program text. Bit 0 stands for the first switch configured, bit 1 for the
// second and so on, so the order of this list fixes every key below. A set bit means that the
// parameter is at its off value and is written into the text as a constant.
fx::ProgramVariants ThreeSwitches() {
  fx::ProgramVariants variants;
  variants.Configure("void main() {}\n", {{"Studio_3D", 0.0f}, {"Volume_3D", 0.0f}, {"Mix", 1.0f}});
  return variants;
}

TEST(ProgramVariants, KeyHasABitForEachSwitchAtItsOffValueExactly) {
  const fx::ProgramVariants variants = ThreeSwitches();
  struct Case {
    float values[3];
    fx::ProgramVariants::Key key;
  };
  const Case cases[] = {
      {{0.0f, 0.0f, 1.0f}, 0b111},  {{0.5f, 0.0f, 1.0f}, 0b110},
      {{0.0f, 0.2f, 0.5f}, 0b001},  {{1e-6f, -1e-6f, 0.999f}, 0b000},  // near is not off
      {{-0.0f, 0.0f, 1.0f}, 0b111},                                    // minus zero is zero
  };
  for (const Case& c : cases) {
    EXPECT_EQ(variants.KeyFor(c.values), c.key)
        << c.values[0] << " " << c.values[1] << " " << c.values[2];
  }
}

TEST(ProgramVariants, VariantCodeDefinesEachOffParameterAsItsValueBeforeTheCode) {
  const fx::ProgramVariants variants = ThreeSwitches();
  EXPECT_EQ(variants.VariantCode(0), "void main() {}\n");
  // 0b101 has bits 0 and 2 set, so Studio_3D and Mix are defined and Volume_3D stays a live
  // parameter.
  EXPECT_EQ(variants.VariantCode(0b101),
            "#define Studio_3D 0.0\n#define Mix 1.0\nvoid main() {}\n");

  fx::ProgramVariants fractional;
  fractional.Configure("x", {{"Amount", 0.1f}, {"Big", 3e20f}});
  // Nine significant digits read back as the same float.
  EXPECT_EQ(fractional.VariantCode(0b11),
            "#define Amount 0.100000001\n#define Big 3.00000006e+20\nx");
}

TEST(ProgramVariants, KeyZeroIsTheFullProgramAndNeedsNoCompile) {
  fx::ProgramVariants variants = ThreeSwitches();
  bool built = false;
  // The builder passed in only records that it was called; key 0 must return null without reaching
  // it.
  EXPECT_EQ(variants.Variant(0,
                             [&](std::string_view) {
                               built = true;
                               return std::string();
                             }),
            nullptr);
  EXPECT_FALSE(built);
}

}  // namespace
