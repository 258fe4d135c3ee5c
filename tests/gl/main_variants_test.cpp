// The main pass draws with a program compiled without the features the
// frame's parameters leave off, shared through the program cache, and with the
// full program when that variant cannot be compiled; the picture is the same.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "effects/ruzudazerevo/dode_ruzudazerevo.h"
#include "framework/fx_base.h"
#include "sdk/program_cache.h"
#include "tests/gl/fields_test_support.h"
#include "tests/gl/picture_check.h"

namespace fxtest {
namespace {

// Red 0.25 while Gain is off, else 1. Mentions bodyVel so the framework
// leaves the picture undisplaced.
constexpr char kGainCode[] = R"(
void main()
{
	fragColor = vec4( Gain > 0.0 ? 1.0 : 0.25, 0.0 * bodyVel( i_uv ).x, 0.0, 1.0 );
}
)";

// The same picture, but Gain is also the name of a function's argument, which
// a constant cannot be: the variant does not compile.
constexpr char kUnpinnableGainCode[] = R"(
float lit( float Gain ) { return Gain > 0.0 ? 1.0 : 0.25; }
void main()
{
	fragColor = vec4( lit( Gain ), 0.0 * bodyVel( i_uv ).x, 0.0, 1.0 );
}
)";

class SwitchProbe final : public FXBase {
 public:
  explicit SwitchProbe(const char* code) {
    // Its own motion keeps the framework's reveal, and its switch, out.
    AddParam(ffglqs::ParamRange::Create("Motion_Sens", 0.5f, 0.0f, 1.0f));
    AddParam(ffglqs::ParamRange::Create("Gain", 0.0f, 0.0f, 1.0f));
    CompileOutWhenOff("Gain", 0.0f);
    fx::EffectDeclaration probe;
    probe.code = code;
    probe.motion = fx::Motion::kOwn;
    probe.handlesInertia = true;
    BuildEffect(probe);
  }
  bool DrawsWithVariant() { return &MainProgramInUse() != &MainShader(); }
  void SetGain(float value) { FindParam("Gain")->SetValueFromHost(value); }
};

const hostkit::Image kGrey = UniformPicture(32, 18, {0.5f, 0.5f, 0.5f, 1.0f});

float CentreRed(const ProbeHost& host) {
  const hostkit::FloatImage image = host.Output().ReadFloat();
  return image.Pixel(image.width / 2, image.height / 2)[0];
}

TEST(MainVariants, SwitchOffDrawsWithAVariantCompiledOnceAndShared) {
  ProbeHost host(std::make_unique<SwitchProbe>(kGainCode), 32, 18);
  ASSERT_TRUE(host.Ready());
  auto& probe = host.EffectAs<SwitchProbe>();
  ASSERT_EQ(host.Frame(kGrey, 0.0), FF_SUCCESS);
  EXPECT_TRUE(probe.DrawsWithVariant());
  EXPECT_EQ(CentreRed(host), 0.25f);
  const size_t afterFirstVariant = sdk::ProgramCompileCount();

  probe.SetGain(0.5f);
  ASSERT_EQ(host.Frame(kGrey, 1.0 / 60), FF_SUCCESS);
  EXPECT_FALSE(probe.DrawsWithVariant());
  EXPECT_EQ(CentreRed(host), 1.0f);

  probe.SetGain(0.0f);
  ASSERT_EQ(host.Frame(kGrey, 2.0 / 60), FF_SUCCESS);
  EXPECT_TRUE(probe.DrawsWithVariant());
  EXPECT_EQ(CentreRed(host), 0.25f);

  // A second instance in the same context finds the variant in the cache.
  ProbeHost second(std::make_unique<SwitchProbe>(kGainCode), 32, 18);
  ASSERT_TRUE(second.Ready());
  ASSERT_EQ(second.Frame(kGrey, 0.0), FF_SUCCESS);
  EXPECT_TRUE(second.EffectAs<SwitchProbe>().DrawsWithVariant());
  EXPECT_EQ(sdk::ProgramCompileCount(), afterFirstVariant);

  // GL teardown releases the variant; the next frame compiles it again.
  ASSERT_TRUE(host.SetUpAgain());
  ASSERT_EQ(host.Frame(kGrey, 3.0 / 60), FF_SUCCESS);
  EXPECT_TRUE(probe.DrawsWithVariant());
  EXPECT_EQ(CentreRed(host), 0.25f);
}

TEST(MainVariants, VariantThatFailsToCompileFallsBackToTheFullProgramUntilTeardown) {
  ProbeHost host(std::make_unique<SwitchProbe>(kUnpinnableGainCode), 32, 18);
  ASSERT_TRUE(host.Ready()) << "the full program compiles";
  auto& probe = host.EffectAs<SwitchProbe>();
  for (int frame = 0; frame < 2; ++frame) {
    testing::internal::CaptureStdout();
    ASSERT_EQ(host.Frame(kGrey, frame / 60.0), FF_SUCCESS);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(probe.DrawsWithVariant()) << "frame " << frame;
    EXPECT_EQ(CentreRed(host), 0.25f) << "frame " << frame;
    // The failure is reported once and remembered.
    EXPECT_EQ(printed.find("Fragment Shader error: ") != std::string::npos, frame == 0)
        << "frame " << frame << ": " << printed;
  }
  ASSERT_TRUE(host.SetUpAgain());
  testing::internal::CaptureStdout();
  ASSERT_EQ(host.Frame(kGrey, 2.0 / 60), FF_SUCCESS);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Fragment Shader error: "),
            std::string::npos)
      << "a new GL set-up tries again";
}

class SettableSmoke final : public DODE_Ruzudazerevo {
 public:
  void Set(const char* name, float value) { FindParam(name)->SetValueFromHost(value); }
  bool DrawsWithVariant() { return &MainProgramInUse() != &MainShader(); }
  const sdk::ShaderProgram* ProgramInUse() { return &MainProgramInUse(); }
};

// Studio 3D and the volume shading do nothing at or below 0.001, so the
// program with them at 0.0005 must draw what the variant without them draws
// at 0. Both sides keep Mix at 1, so both draw without the host picture.
TEST(MainVariants, SmokeVariantDrawsWhatTheFullProgramDrawsWithTheFeaturesOff) {
  const hostkit::Image figure = MakePicture(96, 54, [](int x, int y) -> Rgba {
    const bool inside = x > 30 && x < 60 && y > 10 && y < 44;
    return {0.2f + 0.006f * static_cast<float>(x), 0.8f - 0.01f * static_cast<float>(y), 0.4f,
            inside ? 1.0f : 0.0f};
  });
  ProbeHost variant(std::make_unique<SettableSmoke>(), 96, 54);
  ProbeHost full(std::make_unique<SettableSmoke>(), 96, 54);
  ASSERT_TRUE(variant.Ready());
  ASSERT_TRUE(full.Ready());
  auto& fullSmoke = full.EffectAs<SettableSmoke>();
  fullSmoke.Set("Studio_3D", 0.0005f);
  fullSmoke.Set("Volume_3D", 0.0005f);
  for (int frame = 0; frame < 3; ++frame) {
    ASSERT_EQ(variant.Frame(figure, frame / 60.0), FF_SUCCESS);
    ASSERT_EQ(full.Frame(figure, frame / 60.0), FF_SUCCESS);
    EXPECT_TRUE(variant.EffectAs<SettableSmoke>().DrawsWithVariant());
    EXPECT_NE(fullSmoke.ProgramInUse(), variant.EffectAs<SettableSmoke>().ProgramInUse());
    EXPECT_TRUE(PicturesMatch(variant.Output().ReadFloat(), full.Output().ReadFloat(), 0.0f,
                              "smoke_variant_frame" + std::to_string(frame)));
  }
}

}  // namespace
}  // namespace fxtest
