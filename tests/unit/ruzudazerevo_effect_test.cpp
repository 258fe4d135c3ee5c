// What a new smoke effect object shows the host and asks of the framework,
// before any GL context exists.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "effects/ruzudazerevo/dode_ruzudazerevo.h"

namespace {

struct ExpectedParam {
  const char* name;
  float minimum;
  float maximum;
  float defaultValue;
};

const ExpectedParam kEffectParams[] = {
    {"Amount", 0.0f, 1.0f, 0.7f},
    {"Size", 0.01f, 0.15f, 0.05f},
    {"Rise", -1.0f, 2.0f, 0.5f},
    {"Spread", 0.0f, 2.0f, 0.6f},
    {"Outline", 0.0f, 1.0f, 0.6f},
    {"Life", 0.5f, 6.0f, 2.5f},
    {"Keep", 0.0f, 1.0f, 0.7f},
    {"Motion_Sens", 0.0f, 1.0f, 0.6f},
    {"Motion_Decay", 0.0f, 0.99f, 0.94f},
    {"Volume_3D", 0.0f, 1.0f, 0.0f},
    {"Mix", 0.0f, 1.0f, 1.0f},
};

TEST(SmokeEffectTest, ShowsItsElevenParametersFirstThenTheStandardBlock) {
  DODE_Ruzudazerevo effect;
  ASSERT_EQ(effect.GetNumParams(), 22u);
  for (size_t i = 0; i < std::size(kEffectParams); ++i) {
    const ExpectedParam& want = kEffectParams[i];
    const ffglqs::Param* param = effect.GetParam(i);
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->GetName(), want.name) << "index " << i;
    EXPECT_FLOAT_EQ(param->GetMinimum(), want.minimum) << want.name;
    EXPECT_FLOAT_EQ(param->GetMaximum(), want.maximum) << want.name;
    EXPECT_FLOAT_EQ(param->GetDefault(), want.defaultValue) << want.name;
    EXPECT_FLOAT_EQ(param->GetValue(), want.defaultValue) << want.name;
  }
  EXPECT_EQ(effect.GetParam(11)->GetName(), "Studio_3D");
  EXPECT_EQ(effect.FindParam("Motion_Mode"), nullptr);
  EXPECT_EQ(effect.FindParam("Motion"), nullptr);
}

TEST(SmokeEffectTest, RangesHoldHostValues) {
  DODE_Ruzudazerevo effect;
  struct Case {
    const char* name;
    float sent;
    float kept;
  };
  const Case cases[] = {
      {"Motion_Decay", 1.0f, 0.99f},
      {"Size", 0.0f, 0.01f},
      {"Rise", -1.0f, -1.0f},
      {"Life", 10.0f, 6.0f},
  };
  for (const Case& c : cases) {
    ffglqs::Param* param = effect.FindParam(c.name);
    ASSERT_NE(param, nullptr) << c.name;
    param->SetValueFromHost(c.sent);
    EXPECT_FLOAT_EQ(param->GetValue(), c.kept) << c.name;
  }
}

TEST(SmokeEffectTest, AsksForMotionFieldAndFixedFloatTable) {
  DODE_Ruzudazerevo effect;
  const fx::FXOptions& options = effect.Options();
  EXPECT_TRUE(options.motionField);
  EXPECT_TRUE(options.pre);
  EXPECT_EQ(options.fixedPreSize.width, 1920);
  EXPECT_EQ(options.fixedPreSize.height, 384);
  EXPECT_NE(options.preSource.find("fxPre"), std::string::npos);
  EXPECT_FALSE(options.state);
  EXPECT_EQ(options.historyFrames, 0);
  EXPECT_EQ(options.defaultDebrisMaterial, 5);
  // It declares Motion_Sens and moves its puffs with the body itself.
  EXPECT_FALSE(options.motionReveal);
  EXPECT_FALSE(options.genericInertia);
  EXPECT_FALSE(options.brandKit);
  // It asks for the 3D look; while Studio 3D or the volume shading is off the
  // main pass draws with a program compiled without it, and at Mix 1 with one
  // that does not read the host picture.
  EXPECT_NE(effect.MainFragmentProgram().find("#define FX_MAKE_3D 1"), std::string::npos);
  const std::vector<fx::FeatureSwitch>& switches = effect.MainVariantSwitches();
  ASSERT_EQ(switches.size(), 3u);
  EXPECT_EQ(switches[0].parameter, "Studio_3D");
  EXPECT_EQ(switches[0].offValue, 0.0f);
  EXPECT_EQ(switches[1].parameter, "Volume_3D");
  EXPECT_EQ(switches[1].offValue, 0.0f);
  EXPECT_EQ(switches[2].parameter, "Mix");
  EXPECT_EQ(switches[2].offValue, 1.0f);
}

}  // namespace
