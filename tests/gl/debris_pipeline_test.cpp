// Debris in the frame: which target the main pass draws into, what debris
// off keeps, what GL teardown keeps, how failures switch debris off, and the
// real plug-in with every material over the built-in scene.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "debris/debris_system.h"
#include "framework/fx_base.h"
#include "sdk/program_cache.h"
#include "sdk/scoped_bindings.h"
#include "tests/gl/fields_test_support.h"
#include "tests/gl/ruzudazerevo_host_support.h"
#include "tests/gl/shared_gl_context.h"
#include "tools/fxrender/scene.h"

namespace {

using fxtest::ProbeHost;
using fxtest::Rgba;

constexpr int kWidth = 160;
constexpr int kHeight = 90;
constexpr float kSolidValue = 3.0f;  // "Solid" in the Material list
constexpr float kFullScale = 1.0f;   // Render_Scale "Full"
constexpr float kHalfScale = 3.0f;   // Render_Scale "50%"

// A keyed box sliding right by 0.02 of the width per frame.
hostkit::Image MovingBox(int frame) {
  const int left = 30 + 3 * frame;
  return fxtest::MakePicture(kWidth, kHeight, [left](int x, int y) {
    const bool inside = x >= left && x < left + 40 && y >= 20 && y < 70;
    return inside ? Rgba{0.6f, 0.5f, 0.4f, 1.0f} : Rgba{0, 0, 0, 0};
  });
}

// Draws its input, with its own motion sensitivity (so the motion field is
// on and nothing hides the picture), and shows what debris left.
class DebrisProbe final : public FXBase {
 public:
  DebrisProbe() {
    AddParam(ffglqs::ParamRange::Create("Motion_Sens", 0.6f, 0.0f, 1.0f));
    AddParam(ffglqs::ParamRange::Create("Motion_Decay", 0.94f, 0.0f, 0.99f));
    EnableMotionField();
    fx::EffectDeclaration probe;
    probe.code = "void main()\n{\n  fragColor = texture(inputTexture, i_uv);\n}\n";
    probe.motion = fx::Motion::kOwn;
    BuildEffect(probe);
  }
  bool SetParam(std::string_view name, float value) {
    ffglqs::Param* param = FindParam(name);
    return param != nullptr && param->SetValueFromHost(value);
  }
  using FXBase::Debris;
  using FXBase::DebrisOutputReference;
  using FXBase::ScaledOutputReference;
};

class DebrisPipeline : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(host_.Ready()); }
  void TearDown() override { EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); }

  DebrisProbe& Effect() { return host_.EffectAs<DebrisProbe>(); }
  const debris::DebrisSystem& Debris() { return Effect().Debris(); }
  uint32_t Frame() {
    const uint32_t result = host_.Frame(MovingBox(frame_), kStep * frame_);
    ++frame_;
    return result;
  }
  void SetDebris(float material, float amount) {
    ASSERT_TRUE(Effect().SetParam("Material", material));
    ASSERT_TRUE(Effect().SetParam("Debris", amount));
  }
  std::vector<float> ReadStage(int stage) {
    const fxtest::TexturePicture picture =
        fxtest::ReadTexture(Debris().State().Current().stages[stage].TextureId());
    return picture.rgba;
  }

  static constexpr double kStep = 1.0 / 60.0;
  ProbeHost host_{std::make_unique<DebrisProbe>(), kWidth, kHeight};
  int frame_ = 0;
};

// At "Full" the main pass still draws offscreen, into the debris main-output
// target, and only the debris render writes the host's framebuffer; no blit.
TEST_F(DebrisPipeline, MainPassDrawsIntoTheDebrisTargetAtTheScaledSize) {
  ASSERT_TRUE(Effect().SetParam("Render_Scale", kFullScale));
  SetDebris(kSolidValue, 1.0f);
  ASSERT_EQ(Frame(), FF_SUCCESS);
  const sdk::RenderTarget* target = Effect().DebrisOutputReference().Target();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->Width(), kWidth);
  EXPECT_EQ(target->Height(), kHeight);
  EXPECT_EQ(Effect().ScaledOutputReference().Target(), nullptr);
  EXPECT_EQ(Debris().Clock().Frames(), 1u);

  // On the first frame nothing moves yet, so no piece is born and the output
  // is the main picture, through the 8-bit target.
  ProbeHost plain(std::make_unique<DebrisProbe>(), kWidth, kHeight);
  ASSERT_TRUE(plain.Ready());
  ASSERT_TRUE(plain.EffectAs<DebrisProbe>().SetParam("Render_Scale", kFullScale));
  ASSERT_EQ(plain.Frame(MovingBox(0), 0.0), FF_SUCCESS);
  const hostkit::FloatImage withDebris = host_.Output().ReadFloat();
  const hostkit::FloatImage without = plain.Output().ReadFloat();
  float worst = 0.0f;
  for (size_t i = 0; i < withDebris.rgba.size(); ++i) {
    worst = std::max(worst, std::fabs(withDebris.rgba[i] - without.rgba[i]));
  }
  EXPECT_LE(worst, 0.5f / 255.0f + 1e-6f);

  ASSERT_TRUE(Effect().SetParam("Render_Scale", kHalfScale));
  ASSERT_EQ(Frame(), FF_SUCCESS);
  target = Effect().DebrisOutputReference().Target();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->Width(), kWidth / 2);
  EXPECT_EQ(target->Height(), kHeight / 2);
  EXPECT_EQ(Effect().ScaledOutputReference().Target(), nullptr) << "no blit with debris";
}

// Off ("None", or Debris at or below 0.001) nothing runs and the pieces wait;
// back on within a second, they continue from their state and the counter
// from its value. Off for about a second, the targets go; back on, they are
// made again with every piece dead, and the counter goes on.
TEST_F(DebrisPipeline, DebrisOffKeepsTheStateForWhenItComesBack) {
  SetDebris(kSolidValue, 1.0f);
  for (int i = 0; i < 12; ++i) ASSERT_EQ(Frame(), FF_SUCCESS);
  const uint32_t frames = Debris().Clock().Frames();
  const float seconds = Debris().Clock().Seconds();
  EXPECT_EQ(frames, 12u);
  const GLuint stageTexture = Debris().State().Current().stages[1].TextureId();
  const std::vector<float> lives = ReadStage(1);
  int alive = 0;
  for (size_t i = 0; i < lives.size(); i += 4) alive += lives[i] > 0.0f ? 1 : 0;
  EXPECT_GT(alive, 0) << "the moving box must have shed pieces";

  for (const auto& [material, amount] : {std::pair{0.0f, 1.0f}, std::pair{kSolidValue, 0.001f}}) {
    SetDebris(material, amount);
    ASSERT_EQ(Frame(), FF_SUCCESS);
    EXPECT_EQ(Debris().Clock().Frames(), frames);
    EXPECT_EQ(Debris().Clock().Seconds(), seconds);
    EXPECT_EQ(Debris().State().Current().stages[1].TextureId(), stageTexture);
    EXPECT_EQ(ReadStage(1), lives);
  }
  SetDebris(kSolidValue, 1.0f);
  ASSERT_EQ(Frame(), FF_SUCCESS);
  EXPECT_EQ(Debris().Clock().Frames(), frames + 1);

  SetDebris(0.0f, 1.0f);
  for (int i = 0; i < 55; ++i) ASSERT_EQ(Frame(), FF_SUCCESS);
  EXPECT_TRUE(Debris().HoldsTargets()) << "under a second off";
  for (int i = 0; i < 6; ++i) ASSERT_EQ(Frame(), FF_SUCCESS);
  EXPECT_FALSE(Debris().HoldsTargets());
  EXPECT_EQ(Effect().DebrisOutputReference().Target(), nullptr);
  SetDebris(kSolidValue, 1.0f);
  ASSERT_EQ(Frame(), FF_SUCCESS);
  EXPECT_TRUE(Debris().State().Exists());
  EXPECT_EQ(Debris().Clock().Frames(), frames + 2);
  int bornBefore = 0;  // pieces alive now that were not born in this frame
  const std::vector<float> newLives = ReadStage(1);
  const std::vector<float> spawned = ReadStage(2);
  for (size_t i = 0; i < newLives.size(); i += 4) {
    bornBefore += newLives[i] > 0.0f && spawned[i + 2] < 0.5f ? 1 : 0;
  }
  EXPECT_EQ(bornBefore, 0) << "the pieces of before went with the targets";
}

// GL teardown releases the textures and keeps the counters; the next frame
// with debris makes the textures again, every piece dead.
TEST_F(DebrisPipeline, GLTeardownKeepsTheCountersAndRemakesTheTextures) {
  SetDebris(kSolidValue, 1.0f);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(Frame(), FF_SUCCESS);
  ASSERT_TRUE(host_.SetUpAgain());
  EXPECT_FALSE(Debris().State().Exists());
  EXPECT_EQ(Effect().DebrisOutputReference().Target(), nullptr);
  EXPECT_EQ(Debris().Clock().Frames(), 3u);
  ASSERT_EQ(Frame(), FF_SUCCESS);
  EXPECT_TRUE(Debris().State().Exists());
  EXPECT_EQ(Debris().Clock().Frames(), 4u);
}

TEST(DebrisSystem, ACompileFailureSwitchesDebrisOffUntilGLTeardown) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  debris::DebrisProgramTexts broken = debris::StandardProgramTexts();
  broken.pieceFragment.back() = "#version 410 core\nvoid main() { notAFunction(); }\n";
  debris::DebrisSystem system(broken);
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_FALSE(system.Prepare(kWidth, kHeight, kWidth, kHeight));
    EXPECT_TRUE(system.CompileFailed());
    EXPECT_FALSE(system.State().Exists()) << "nothing is made for debris that cannot run";
    // Off for a while gives back what it holds, but the failure stays:
    // nothing is compiled again.
    system.Unused(2.0f);
  }
  const size_t compiled = sdk::ProgramCompileCount();
  EXPECT_FALSE(system.Prepare(kWidth, kHeight, kWidth, kHeight));
  EXPECT_EQ(sdk::ProgramCompileCount(), compiled);
  system.Release();
  EXPECT_FALSE(system.CompileFailed()) << "the next GL set-up tries again";
  EXPECT_FALSE(system.Prepare(kWidth, kHeight, kWidth, kHeight));
  EXPECT_TRUE(system.CompileFailed());
  system.Release();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A target that cannot be made skips debris for that frame only.
TEST(DebrisSystem, ATargetThatCannotBeMadeSkipsOneFrame) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  debris::DebrisSystem system;
  const int tooWide = debris::kBinPixels * (maxSize + 1);
  EXPECT_FALSE(system.Prepare(kWidth, kHeight, tooWide, kHeight));
  EXPECT_FALSE(system.CompileFailed());
  EXPECT_TRUE(system.Prepare(kWidth, kHeight, kWidth, kHeight));
  EXPECT_TRUE(system.State().Exists());
  system.Release();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The real plug-in over the built-in scene.
class DebrisHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fxtest::UseSharedGLContext());
    ASSERT_TRUE(host_.Ready());
  }
  void TearDown() override {
    host_.Release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
  void ShowScene(int frame) {
    host_.SetInput(fxrender::RenderScene(frame * kStep, smoke_host::kWidth, smoke_host::kHeight));
  }
  static constexpr double kStep = 1.0 / 60.0;
  smoke_host::SmokeHost host_;
};

int CountInvalid(const hostkit::FloatImage& picture) {
  int bad = 0;
  for (size_t p = 0; p + 3 < picture.rgba.size(); p += 4) {
    const float a = picture.rgba[p + 3];
    bool ok = std::isfinite(a) && a >= 0.0f && a <= 1.0f;
    for (int c = 0; c < 3; ++c) {
      const float v = picture.rgba[p + c];
      ok = ok && std::isfinite(v) && v >= 0.0f && v <= a + 1e-6f;
    }
    if (!ok) ++bad;
  }
  return bad;
}

// Every material draws pieces over the scene: once half a second of "Solid"
// has shed pieces, each material in turn takes over the living pieces (a
// change of material acts on them from the next frame), and its picture
// differs from the one without debris beyond the 8-bit rounding of the
// debris main-output target.
TEST_F(DebrisHost, EveryMaterialDrawsPiecesOverTheScene) {
  constexpr int kWarmUpFrames = 30;
  const int withDebris = host_.AddInstance({{"Material", kSolidValue}, {"Debris", 1.0f}});
  const int without = host_.AddInstance({{"Material", 0.0f}, {"Debris", 1.0f}});
  ASSERT_GE(withDebris, 0);
  ASSERT_GE(without, 0);
  int frame = 0;
  // Both instances see every frame: the smoke remembers its past.
  for (; frame < kWarmUpFrames; ++frame) {
    ShowScene(frame);
    host_.Render(withDebris, frame * kStep);
    host_.Render(without, frame * kStep);
  }
  for (int material = 2; material <= 11; ++material, ++frame) {
    SCOPED_TRACE("Material " + std::to_string(material));
    ASSERT_TRUE(host_.SetParameter(withDebris, "Material", static_cast<float>(material)));
    ShowScene(frame);
    const hostkit::FloatImage pieces = host_.Render(withDebris, frame * kStep);
    const hostkit::FloatImage plain = host_.Render(without, frame * kStep);
    int changed = 0;
    for (size_t p = 0; p + 3 < plain.rgba.size(); p += 4) {
      for (int c = 0; c < 4; ++c) {
        if (std::fabs(pieces.rgba[p + c] - plain.rgba[p + c]) > 0.03f) {
          ++changed;
          break;
        }
      }
    }
    EXPECT_GT(changed, 20);
    EXPECT_EQ(CountInvalid(pieces), 0);
  }
}

// Debris switched on and off and the material changed every frame: every
// frame succeeds with valid premultiplied colour.
TEST_F(DebrisHost, SurvivesDebrisAndMaterialChangingEveryFrame) {
  const int instance = host_.AddInstance({{"Material", 1.0f}, {"Debris", 1.0f}});
  ASSERT_GE(instance, 0);
  for (int frame = 0; frame < 26; ++frame) {
    ASSERT_TRUE(host_.SetParameter(instance, "Debris", frame % 3 == 2 ? 0.0f : 1.0f));
    ASSERT_TRUE(host_.SetParameter(instance, "Material", static_cast<float>(frame % 13)));
    ShowScene(frame);
    const hostkit::FloatImage picture = host_.Render(instance, frame * kStep);
    ASSERT_EQ(CountInvalid(picture), 0) << "frame " << frame;
  }
}

}  // namespace
