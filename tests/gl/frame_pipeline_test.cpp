// The render hook as a whole: groups in order, effect memory, the bar clock,
// the shared scaled target, GL set-up again, failures, and the host's state.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "effects/ruzudazerevo/dode_ruzudazerevo.h"
#include "framework/fx_base.h"
#include "sdk/scoped_bindings.h"
#include "sdk/shader_program.h"
#include "tests/gl/fields_test_support.h"

namespace fxtest {
namespace {

// Main: beatClock in red, the input's green, the state's red in blue.
// Pre: beatClock. State: counts its passes since the state was cleared.
// Mentions bodyVel so the framework leaves the picture undisplaced.
constexpr char kProbeCode[] = R"(
vec4 fxPre( vec2 uv ) { return vec4( beatClock, uv, 1.0 ); }
vec4 fxState( vec2 uv ) { return vec4( stateAt( uv ).r + 1.0, 0.0, 0.0, 1.0 ); }
void main()
{
	vec2 uv = i_uv / maxUV;
	vec4 s = srcPM( uv ) + 0.0 * vec4( bodyVel( uv ), 0.0, 0.0 );
	fragColor = vec4( beatClock, s.g, stateAt( uv ).r, 1.0 );
}
)";

// The probes read the body's velocity themselves: no generic inertia.
fx::EffectDeclaration ProbeDeclaration(std::string_view code, fx::Motion motion) {
  fx::EffectDeclaration probe;
  probe.code = code;
  probe.motion = motion;
  probe.handlesInertia = true;
  return probe;
}

// The tests fill this by position, so the order of the fields matters: {{8, 8}, true, 3} means an
// 8 x 8 table and a state with three passes per frame.
struct ProbeOptions {
  // A size of {0, 0} makes the pre target follow the scaled output instead.
  fields::Size fixedPre{8, 8};
  bool state = false;
  int stateIterations = 1;
  int history = 0;
};

class PipelineProbe final : public FXBase {
 public:
  explicit PipelineProbe(const ProbeOptions& options) {
    EnablePre(options.fixedPre.width, options.fixedPre.height);
    if (options.state) EnableState(options.stateIterations);
    if (options.history > 0) EnableHistory(options.history);
    BuildEffect(ProbeDeclaration(kProbeCode, fx::Motion::kStandard));
  }

  void OnBeforeMainDraw() override {
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    // Unit 4 is where the pre target is expected for the main program. The active unit is restored
    // because the draw follows directly.
    glActiveTexture(GL_TEXTURE4);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &preBound);
    glActiveTexture(static_cast<GLenum>(active));
    const sdk::RenderTarget* pre = Memory().PreTarget();
    // Without a pre target the picture is emptied, so preSeen.At may be called only when the
    // target was made.
    preSeen = pre != nullptr ? ReadTexture(pre->TextureId()) : TexturePicture{};
  }

  bool Set(const char* name, float value) {
    ffglqs::Param* param = FindParam(name);
    return param != nullptr && param->SetValueFromHost(value);
  }
  using FXBase::Memory;
  using FXBase::ScaledOutputReference;

  // -1 is no texture name, so it tells a hook that never ran from a unit with nothing bound, which
  // reads 0.
  GLint preBound = -1;
  TexturePicture preSeen;
};

std::unique_ptr<ProbeHost> MakeHost(const ProbeOptions& options, int width, int height) {
  return std::make_unique<ProbeHost>(std::make_unique<PipelineProbe>(options), width, height);
}

// The probe writes the bar clock to red over the whole picture, so one texel at the centre stands
// for all of it.
float OutputRed(const ProbeHost& host) {
  const hostkit::FloatImage image = host.Output().ReadFloat();
  return image.Pixel(image.width / 2, image.height / 2)[0];
}

// Stored as byte 128, about 0.502. It is well away from zero, so a sampler that reads the input by
// mistake shows up.
const hostkit::Image kGrey = UniformPicture(64, 36, {0.5f, 0.5f, 0.5f, 1.0f});

TEST(FramePipeline, BarsAreCountedInTheMainPassOnly) {
  auto host = MakeHost({}, 64, 36);
  ASSERT_TRUE(host->Ready());
  auto& probe = host->EffectAs<PipelineProbe>();
  // The drop from 0.95 to 0.02 is one new bar, so the main pass sees 1.02. The pre pass runs
  // before the bar is counted: it still sees 0.02 in that frame and catches up with 1.3 in the
  // next.
  const float phases[] = {0.9f, 0.95f, 0.02f, 0.3f};
  const float mainSees[] = {0.9f, 0.95f, 1.02f, 1.3f};
  const float preSees[] = {0.9f, 0.95f, 0.02f, 1.3f};
  for (int frame = 0; frame < 4; ++frame) {
    probe.SetBeatInfo(120.0f, phases[frame]);
    ASSERT_EQ(host->Frame(kGrey, frame / 60.0), FF_SUCCESS);
    EXPECT_NEAR(OutputRed(*host), mainSees[frame], 1e-5) << "frame " << frame;
    EXPECT_NEAR(probe.preSeen.At(3, 3, 0), preSees[frame], 1e-5) << "frame " << frame;
  }
}

TEST(FramePipeline, BarPhaseSteppingBackByExactlyHalfDoesNotCount) {
  auto host = MakeHost({}, 64, 36);
  ASSERT_TRUE(host->Ready());
  auto& probe = host->EffectAs<PipelineProbe>();
  // 0.75 and 0.25 are exact in binary, so the first step back is exactly 0.5 and adds no bar. The
  // later step from 0.8 to 0.2 is 0.6, more than half, and gives 1.2.
  const float phases[] = {0.75f, 0.25f, 0.8f, 0.2f};
  const float mainSees[] = {0.75f, 0.25f, 0.8f, 1.2f};
  for (int frame = 0; frame < 4; ++frame) {
    probe.SetBeatInfo(120.0f, phases[frame]);
    ASSERT_EQ(host->Frame(kGrey, frame / 60.0), FF_SUCCESS);
    EXPECT_NEAR(OutputRed(*host), mainSees[frame], 1e-5) << "frame " << frame;
  }
}

TEST(FramePipeline, PreTargetHasTheFixedSizeAndFormat) {
  // The output is far smaller than the table, so a size taken from the output would fail the
  // checks below.
  auto host = MakeHost({{1920, 384}}, 160, 90);
  ASSERT_TRUE(host->Ready());
  ASSERT_EQ(host->Frame(kGrey, 0.0), FF_SUCCESS);
  const sdk::RenderTarget* pre = host->EffectAs<PipelineProbe>().Memory().PreTarget();
  ASSERT_NE(pre, nullptr);
  EXPECT_EQ(pre->Width(), 1920);
  EXPECT_EQ(pre->Height(), 384);
  EXPECT_EQ(pre->InternalFormat(), static_cast<GLenum>(GL_RGBA32F));
}

// The smoke's emitter table keeps its fixed size and full float precision
// whatever the output, and it has no state pair or history.
class ObservedSmoke final : public DODE_Ruzudazerevo {
 public:
  using FXBase::Memory;
};

TEST(FramePipeline, SmokeTableIsFixedAtEveryOutputSize) {
  // One wide and one tall output, so a table that follows either side of the output would be
  // noticed.
  for (const fields::Size output : {fields::Size{96, 54}, fields::Size{120, 360}}) {
    ProbeHost host(std::make_unique<ObservedSmoke>(), output.width, output.height);
    ASSERT_TRUE(host.Ready());
    ASSERT_EQ(
        host.Frame(UniformPicture(output.width, output.height, {0.3f, 0.3f, 0.3f, 1.0f}), 0.0),
        FF_SUCCESS);
    const fx::EffectMemory& memory = host.EffectAs<ObservedSmoke>().Memory();
    const sdk::RenderTarget* table = memory.PreTarget();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->Width(), 1920);
    EXPECT_EQ(table->Height(), 384);
    EXPECT_EQ(table->InternalFormat(), static_cast<GLenum>(GL_RGBA32F));
    EXPECT_EQ(memory.StateTarget(), nullptr);
    EXPECT_FALSE(memory.HistoryReady());
  }
}

// A fixed table whose effect names the rectangles that change: two for a wide
// output, one for a tall one. fxPre writes the bar clock everywhere, so each
// texel shows the frame that last drew it.
class LiveRegionProbe final : public FXBase {
 public:
  LiveRegionProbe() {
    EnablePre(8, 8, [](fields::Size scaled) {
      return scaled.width > scaled.height ? fx::TableRects{{1, 2, 3, 2}, {6, 0, 2, 1}}
                                          : fx::TableRects{{0, 5, 1, 3}};
    });
    BuildEffect(ProbeDeclaration(kProbeCode, fx::Motion::kStandard));
  }
  using FXBase::Memory;
  TexturePicture Table() const { return ReadTexture(Memory().PreTarget()->TextureId()); }
};

bool InRects(const fx::TableRects& rects, int x, int y) {
  for (const fx::TableRect& r : rects) {
    // The right and top edges are exclusive: {1, 2, 3, 2} covers columns 1 to 3 and rows 2 to 3.
    if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
  }
  return false;
}

// Every texel holds `live` inside the rectangles and `rest` outside.
void ExpectTable(const TexturePicture& table, const fx::TableRects& rects, float live, float rest,
                 const char* when) {
  // Comes before the loops because At does no bounds check. A failed ASSERT leaves this helper
  // only; the calling test goes on.
  ASSERT_EQ(table.width, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_NEAR(table.At(x, y, 0), InRects(rects, x, y) ? live : rest, 1e-6)
          << when << ": texel " << x << ", " << y;
    }
  }
}

TEST(FramePipeline, FixedTableDrawsItsLiveRectanglesEachFrameAndAllOfItWhenMadeOrChanged) {
  const fx::TableRects wide{{1, 2, 3, 2}, {6, 0, 2, 1}};
  const fx::TableRects tall{{0, 5, 1, 3}};
  ProbeHost host(std::make_unique<LiveRegionProbe>(), 64, 36);
  ASSERT_TRUE(host.Ready());
  auto& probe = host.EffectAs<LiveRegionProbe>();
  // The phase rises by 0.1 with each frame and never steps back, so no bar is counted and the
  // clock equals the phase. Each value thus names the frame that drew a texel.
  probe.SetBeatInfo(120.0f, 0.1f);
  ASSERT_EQ(host.Frame(kGrey, 0.0), FF_SUCCESS);
  // live and rest are equal here: a new table is drawn whole, not just in its rectangles.
  ExpectTable(probe.Table(), wide, 0.1f, 0.1f, "made");
  probe.SetBeatInfo(120.0f, 0.2f);
  ASSERT_EQ(host.Frame(kGrey, 1.0 / 60), FF_SUCCESS);
  // Outside the rectangles the 0.1 of the first frame must survive, which shows that those texels
  // were neither drawn nor cleared.
  ExpectTable(probe.Table(), wide, 0.2f, 0.1f, "next frame");

  // 36 x 64 is tall, so the callback now returns the other list. The table keeps its 8 x 8 size,
  // yet has to be redrawn whole because texels outside the new rectangles would otherwise stay at
  // old values.
  host.Resize(36, 64);
  probe.SetBeatInfo(120.0f, 0.3f);
  ASSERT_EQ(host.Frame(UniformPicture(36, 64, {0.5f, 0.5f, 0.5f, 1.0f}), 2.0 / 60), FF_SUCCESS);
  ExpectTable(probe.Table(), tall, 0.3f, 0.3f, "rectangles changed");
  probe.SetBeatInfo(120.0f, 0.4f);
  ASSERT_EQ(host.Frame(UniformPicture(36, 64, {0.5f, 0.5f, 0.5f, 1.0f}), 3.0 / 60), FF_SUCCESS);
  ExpectTable(probe.Table(), tall, 0.4f, 0.3f, "next frame, tall");

  // The rectangles stay the same this time; the full redraw at 0.5 comes from the table being made
  // anew.
  ASSERT_TRUE(host.SetUpAgain());
  probe.SetBeatInfo(120.0f, 0.5f);
  ASSERT_EQ(host.Frame(UniformPicture(36, 64, {0.5f, 0.5f, 0.5f, 1.0f}), 4.0 / 60), FF_SUCCESS);
  ExpectTable(probe.Table(), tall, 0.5f, 0.5f, "GL set-up again");
}

TEST(FramePipeline, AutomaticPreTargetFollowsTheScaledSize) {
  struct Case {
    float renderScale;
    fields::Size pre;
  };
  // 1920 x 1080 output: "Full" gives 1280 x 720, "50%" (960 x 540) gives 960 x 540.
  for (const Case& c : {Case{1.0f, {1280, 720}}, Case{3.0f, {960, 540}}}) {
    // A new host for each case, so no target of the earlier scale can be found by mistake.
    auto host = MakeHost({{0, 0}}, 1920, 1080);
    ASSERT_TRUE(host->Ready());
    auto& probe = host->EffectAs<PipelineProbe>();
    // The value is the position of the option, not a factor: 3 selects "50%", which halves 1920 x
    // 1080 to 960 x 540.
    ASSERT_TRUE(probe.Set("Render_Scale", c.renderScale));
    ASSERT_EQ(host->Frame(kGrey, 0.0), FF_SUCCESS);
    const sdk::RenderTarget* pre = probe.Memory().PreTarget();
    ASSERT_NE(pre, nullptr);
    EXPECT_EQ(pre->Width(), c.pre.width);
    EXPECT_EQ(pre->Height(), c.pre.height);
    EXPECT_EQ(pre->InternalFormat(), static_cast<GLenum>(GL_RGBA16F));
  }
}

TEST(FramePipeline, StatePassesChainAndGLSetUpAgainStartsClean) {
  auto host = MakeHost({{8, 8}, true, 3}, 64, 36);
  ASSERT_TRUE(host->Ready());
  // Each frame adds three passes; the main program reads the last one.
  for (int frame = 1; frame <= 2; ++frame) {
    ASSERT_EQ(host->Frame(kGrey, frame / 60.0), FF_SUCCESS);
    const hostkit::FloatImage image = host->Output().ReadFloat();
    // Blue carries the pass count: 3 after the first frame and 6 after the second. A chain that
    // read the same source in all three passes would give 1.
    EXPECT_NEAR(image.Pixel(10, 10)[2], 3.0 * frame, 1e-3) << "frame " << frame;
  }
  // A pause of more than a second clears the state.
  ASSERT_EQ(host->Frame(kGrey, 5.0), FF_SUCCESS);
  // The last frame was at 2/60 s, so the gap is almost five seconds. The count starts over at 3
  // instead of reaching 9.
  EXPECT_NEAR(host->Output().ReadFloat().Pixel(10, 10)[2], 3.0f, 1e-3);

  ASSERT_TRUE(host->SetUpAgain());
  // Only 1/60 s after the last frame, so the pause rule cannot clear the state here. A count of 3
  // instead of 6 must come from the new GL set-up.
  ASSERT_EQ(host->Frame(kGrey, 5.0 + 1.0 / 60), FF_SUCCESS);
  EXPECT_NEAR(host->Output().ReadFloat().Pixel(10, 10)[2], 3.0f, 1e-3);
  EXPECT_NE(host->EffectAs<PipelineProbe>().Memory().PreTarget(), nullptr);
}

// The state is the effect's memory: a NaN or an infinity in it (a driver
// fault, a half-float overflow in an effect's own sums) is not carried on. The
// probe's state counts up from its past, so a non-finite past would stay
// non-finite for good; stored finite, it counts up again from 0.
TEST(FramePipeline, ANonFiniteStateTexelStartsAgainAndEveryStateIsFinite) {
  auto host = MakeHost({{8, 8}, true, 1}, 64, 36);
  ASSERT_TRUE(host->Ready());
  auto& probe = host->EffectAs<PipelineProbe>();
  ASSERT_EQ(host->Frame(kGrey, 1.0 / 60), FF_SUCCESS);
  ASSERT_EQ(host->Frame(kGrey, 2.0 / 60), FF_SUCCESS);
  const sdk::RenderTarget* state = probe.Memory().StateTarget();
  ASSERT_NE(state, nullptr);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const float planted[3][4] = {{nan, nan, nan, nan}, {inf, 0, 0, 1}, {-inf, 0, 0, 1}};
  {
    sdk::Scoped2DTextureBinding binding(state->TextureId());
    for (int i = 0; i < 3; ++i) {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 4 * i, 5, 1, 1, GL_RGBA, GL_FLOAT, planted[i]);
    }
  }
  for (int frame = 3; frame <= 5; ++frame) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(host->Frame(kGrey, frame / 60.0), FF_SUCCESS);
    const TexturePicture seen = ReadTexture(probe.Memory().StateTarget()->TextureId());
    ASSERT_EQ(seen.rgba.size(), size_t{4} * seen.width * seen.height);
    for (const float value : seen.rgba) ASSERT_TRUE(std::isfinite(value));
    for (int i = 0; i < 3; ++i) {
      // Stored as 0 in the frame after, then counting up like a cleared state.
      EXPECT_EQ(seen.rgba[(size_t{5} * seen.width + 4 * i) * 4], static_cast<float>(frame - 3));
    }
    EXPECT_EQ(seen.rgba[(size_t{5} * seen.width + 1) * 4], static_cast<float>(frame));
  }
}

TEST(FramePipeline, HistoryCapturesAtItsIntervalAndRefillsAfterAPause) {
  auto host = MakeHost({{8, 8}, false, 1, 3}, 64, 36);
  ASSERT_TRUE(host->Ready());
  const fx::EffectMemory& memory = host->EffectAs<PipelineProbe>().Memory();
  // First frame fills all three slots; then one capture per 0.1 s at most.
  int captures = 0;
  int lastSlot = -1;
  // 31 frames at 1/60 s run from 0 to 0.5 s.
  for (int frame = 0; frame < 31; ++frame) {
    ASSERT_EQ(host->Frame(kGrey, frame / 60.0), FF_SUCCESS);
    // A capture shows as a change of the next slot. Frame 0 is left out because it fills all the
    // slots and there is no earlier slot to compare with.
    if (frame > 0 && memory.NextHistorySlot() != lastSlot) ++captures;
    lastSlot = memory.NextHistorySlot();
  }
  EXPECT_TRUE(memory.HistoryReady());
  // Captures exactly 0.1 s apart give five. If rounding makes each one wait a frame longer, they
  // come every 7 frames and 30 / 7 leaves four, so both counts are accepted.
  EXPECT_GE(captures, 4);
  EXPECT_LE(captures, 5);
  // After a 2-second pause every slot is filled at once: the next slot is 0
  // and all echo units show frames of the same age.
  ASSERT_EQ(host->Frame(kGrey, 30 / 60.0 + 2.0), FF_SUCCESS);
  EXPECT_EQ(memory.NextHistorySlot(), 0);
  // The same time as the frame just drawn, so slots filled in that frame have an age of exactly 0.
  const double now = 30 / 60.0 + 2.0;
  for (int unit = 0; unit < 4; ++unit) EXPECT_EQ(memory.EchoAge(3, unit, now), 0.0f);
}

TEST(FramePipeline, PreTargetThatCannotBeMadeIsSkippedAndNotBound) {
  // 100000 texels is wider than GL implementations commonly allow, so making the target fails. The
  // frame must still succeed, and ProbeHost::Frame also checks that no GL error is left behind.
  auto host = MakeHost({{100000, 8}}, 64, 36);
  ASSERT_TRUE(host->Ready());
  auto& probe = host->EffectAs<PipelineProbe>();
  ASSERT_EQ(host->Frame(kGrey, 0.0), FF_SUCCESS);
  EXPECT_EQ(probe.Memory().PreTarget(), nullptr);
  // 0 rather than -1 shows that the main pass was reached and found unit 4 empty.
  EXPECT_EQ(probe.preBound, 0);
}

// An effect with none of the optional features (its own motion leaves the
// framework's motion field off) whose main program samples their textures.
constexpr char kFeaturesOffCode[] = R"(
void main()
{
	vec2 uv = i_uv / maxUV;
	vec3 seen = texture( motionField, uv ).rgb + texture( preTex, uv ).rgb
	          + texture( stateTex, uv ).rgb + texture( echoTex0, uv ).rgb
	          + 0.0 * vec3( bodyVel( uv ), 0.0 );
	fragColor = vec4( seen, 1.0 );
}
)";

class FeaturesOffProbe final : public FXBase {
 public:
  FeaturesOffProbe() {
    AddParam(ffglqs::ParamRange::Create("Motion_Sens", 0.5f, 0.0f, 1.0f));
    BuildEffect(ProbeDeclaration(kFeaturesOffCode, fx::Motion::kOwn));
  }
};

TEST(FramePipeline, SamplersOfFeaturesThatAreOffReadNothingRatherThanTheInput) {
  ProbeHost host(std::make_unique<FeaturesOffProbe>(), 64, 36);
  ASSERT_TRUE(host.Ready());
  // Guards the premise: with a motion field present, the zeros below would prove nothing about
  // unset samplers.
  ASSERT_FALSE(host.EffectAs<FeaturesOffProbe>().Options().motionField);
  ASSERT_EQ(host.Frame(kGrey, 0.0), FF_SUCCESS);
  // The program adds the four samplers together, so a single one reading the grey input would lift
  // the sum to about 0.5.
  const hostkit::FloatImage image = host.Output().ReadFloat();
  const float* centre = image.Pixel(image.width / 2, image.height / 2);
  // Left unset, each sampler would read the grey input on unit 0.
  for (int channel = 0; channel < 3; ++channel) EXPECT_EQ(centre[channel], 0.0f) << channel;
}

TEST(FramePipeline, InstancesAtTheSameScaledSizeShareOnePoolTarget) {
  auto first = MakeHost({}, 128, 72);
  auto second = MakeHost({}, 128, 72);
  ASSERT_TRUE(first->Ready());
  ASSERT_TRUE(second->Ready());
  for (ProbeHost* host : {first.get(), second.get()}) {
    // Option 3 is "50%", so both 128 x 72 outputs are drawn at 64 x 36 and can use the same
    // target.
    ASSERT_TRUE(host->EffectAs<PipelineProbe>().Set("Render_Scale", 3.0f));
    host->EffectAs<PipelineProbe>().SetBeatInfo(120.0f, 0.5f);
    ASSERT_EQ(host->Frame(kGrey, 0.0), FF_SUCCESS);
  }
  const fx::PoolReference& shared = first->EffectAs<PipelineProbe>().ScaledOutputReference();
  ASSERT_NE(shared.Target(), nullptr);
  // Compares addresses: two targets of equal size would not be enough.
  EXPECT_EQ(shared.Target(), second->EffectAs<PipelineProbe>().ScaledOutputReference().Target());
  EXPECT_EQ(shared.ShareCount(), 2);
  EXPECT_EQ(shared.Target()->Width(), 64);
  EXPECT_EQ(shared.Target()->Height(), 36);

  // Destroys the first effect, and shared refers to a member of it, so shared must not be used
  // from here on. The survivor's reference is fetched from the second effect instead.
  first.reset();
  const fx::PoolReference& survivor = second->EffectAs<PipelineProbe>().ScaledOutputReference();
  EXPECT_EQ(survivor.ShareCount(), 1);
  ASSERT_EQ(second->Frame(kGrey, 1.0 / 60), FF_SUCCESS);
  // The phase is still the 0.5 set above, and a repeated phase adds no bar. The wider tolerance
  // allows for the trip through the scaled target.
  EXPECT_NEAR(OutputRed(*second), 0.5f, 1e-2) << "the blit stretched the scaled picture";
}

TEST(FramePipeline, HostStateIsLeftAsFound) {
  // Pre pass, a state with one pass, and two history slots, so that the frame has as many ways as
  // possible to disturb the host's state.
  auto host = MakeHost({{8, 8}, true, 1, 2}, 128, 72);
  ASSERT_TRUE(host->Ready());
  auto& probe = host->EffectAs<PipelineProbe>();
  ASSERT_TRUE(probe.Set("Render_Scale", 3.0f));  // every group runs, blit included

  GLuint hostTexture = 0;
  glGenTextures(1, &hostTexture);
  sdk::ShaderProgram hostProgram;
  ASSERT_TRUE(
      hostProgram.Compile("#version 410 core\nvoid main() { gl_Position = vec4(0.0); }\n",
                          "#version 410 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n"));
  const GLuint program = hostProgram.GetGLID();
  glUseProgram(program);
  // The values set from here to the frame differ from GL's defaults on purpose: an effect that
  // resets to defaults instead of restoring would fail the checks.
  glActiveTexture(GL_TEXTURE5);
  glBindTexture(GL_TEXTURE_2D, hostTexture);
  glEnable(GL_BLEND);
  glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
  glClearColor(0.25f, 0.5f, 0.75f, 1.0f);

  // ProbeHost binds its framebuffer and sets its viewport before the frame.
  ASSERT_EQ(host->Frame(kGrey, 0.0), FF_SUCCESS);

  GLint value = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &value);
  EXPECT_EQ(static_cast<GLuint>(value), program);
  glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
  EXPECT_EQ(value, GL_TEXTURE5);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
  // The query applies to unit 5, which was just checked to be active. ProbeHost's own input upload
  // ran on that unit too, so its scoped binding is covered as well.
  EXPECT_EQ(static_cast<GLuint>(value), hostTexture);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  GLboolean mask[4];
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  EXPECT_FALSE(mask[1]);
  GLfloat clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_EQ(clear[2], 0.75f);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  // The scaled passes run at 64 x 36, so a viewport left over from them would show here.
  EXPECT_EQ(viewport[2], 128);
  EXPECT_EQ(viewport[3], 72);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // The GL context is shared between tests, so a blend or colour mask left on would leak into the
  // next one. The texture and the program are unbound before they are released.
  glDisable(GL_BLEND);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glUseProgram(0);
  hostProgram.Release();
  glDeleteTextures(1, &hostTexture);
}

}  // namespace
}  // namespace fxtest
