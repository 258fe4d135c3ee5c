// The plug-in libraries driven through plugMain, the way a video host drives
// them: information, capabilities, parameter queries, instances and bad input.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "tests/gl/shared_gl_context.h"
#include "tools/hostkit/ffgl_host.h"
#include "tools/hostkit/host_framebuffer.h"
#include "tools/hostkit/host_texture.h"
#include "tools/hostkit/plugin_library.h"

namespace {

using hostkit::FfglHost;

// Uses EXPECT because a gtest ASSERT cannot return from a function with a result. Callers
// therefore assert on the pointer themselves before using it, and must keep the library open while
// they call into it or read its memory.
std::unique_ptr<hostkit::PluginLibrary> Load(const std::string& path) {
  std::string error;
  auto library = hostkit::PluginLibrary::Open(path, &error);
  EXPECT_NE(library, nullptr) << error;
  return library;
}

std::string TestPlugin(const char* name) {
  return std::string(FX_TEST_PLUGIN_DIR) + "/" + name + ".so";
}

// The input picture and the output framebuffer of the instance tests take this size too, so one
// input pixel falls on one output pixel.
constexpr ffgl::Viewport kViewport{0, 0, 64, 36};

TEST(PluginInformation, RealPluginPresentsItself) {
  auto library = Load(FX_PLUGIN_PATH);
  ASSERT_NE(library, nullptr);
  // Calls plugMain directly instead of through FfglHost, because the test looks at the raw fields
  // of the returned struct. The struct belongs to the plug-in and is not freed here.
  const auto* raw = static_cast<const ffgl::PluginInfoStruct*>(
      library->PlugMain()(ffgl::kGetInfo, ffgl::MixedFromUInt(0), nullptr).PointerValue);
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(raw->APIMajorVersion, 2u);
  EXPECT_EQ(raw->APIMinorVersion, 1u);
  // The length is given because the four-character ID is compared without relying on a terminating
  // zero.
  EXPECT_EQ(std::string(raw->PluginUniqueID, 4), "ZU03");
  // Sixteen characters fill the field: no terminating zero.
  EXPECT_EQ(std::string(raw->PluginName, 16), "Dor Ruzudazerevo");
  EXPECT_EQ(raw->PluginType, ffgl::kPluginTypeEffect);

  FfglHost host(library->PlugMain());
  const auto extended = host.ExtendedInfo();
  ASSERT_TRUE(extended.has_value());
  EXPECT_EQ(extended->versionMajor, 1u);
  EXPECT_EQ(extended->versionMinor, 0u);
  EXPECT_EQ(extended->description, "");
  EXPECT_EQ(extended->about, "");
}

TEST(PluginInformation, Capabilities) {
  auto library = Load(FX_PLUGIN_PATH);
  ASSERT_NE(library, nullptr);
  FfglHost host(library->PlugMain());
  EXPECT_EQ(host.Capability(ffgl::kCapSetTime), ffgl::kSupported);
  // Minimum and maximum are both 1: the effect takes exactly one input picture.
  EXPECT_EQ(host.Capability(ffgl::kCapMinInputFrames), 1u);
  EXPECT_EQ(host.Capability(ffgl::kCapMaxInputFrames), 1u);
  EXPECT_EQ(host.Capability(ffgl::kCapTopLeftTextureOrientation), ffgl::kUnsupported);
}

// Runs without a GL context or an instance, since a host may list parameters before it creates
// anything. The value_or fallbacks, such as -1 for a default whose range starts at 0, differ from
// the expected answers, so a query that gets no answer fails the test too.
TEST(PluginInformation, ParameterQueriesWorkBeforeAnyInstance) {
  auto library = Load(TestPlugin("test_effect_plugin"));
  ASSERT_NE(library, nullptr);
  FfglHost host(library->PlugMain());
  ASSERT_EQ(host.ParameterCount(), 2u);
  EXPECT_EQ(host.ParameterName(0).value_or(""), "Gain");
  EXPECT_EQ(host.ParameterType(0).value_or(0), ffgl::kTypeStandard);
  EXPECT_EQ(host.ParameterDefault(0).value_or(-1.0f), 1.0f);
  const auto range = host.ParameterRangeOf(0);
  ASSERT_TRUE(range.has_value());
  EXPECT_EQ(range->min, 0.0f);
  EXPECT_EQ(range->max, 2.0f);
  EXPECT_EQ(host.ParameterType(1).value_or(0), ffgl::kTypeOption);
  // An option's default is the value of one of its elements, here 1 out of 0 to 2.
  EXPECT_EQ(host.ParameterDefault(1).value_or(-1.0f), 1.0f);
  ASSERT_EQ(host.ParameterElementCount(1), 3u);
  EXPECT_EQ(host.ParameterElementName(1, 2).value_or(""), "Third");
  EXPECT_EQ(host.ParameterElementValue(1, 2).value_or(-1.0f), 2.0f);
}

// One host-owned picture and framebuffer for the instance tests.
class InstanceTest : public ::testing::Test {
 protected:
  // The context comes first because the texture and framebuffer need it, and the library before
  // the host that calls its plugMain. A failed ASSERT here makes gtest skip the test body.
  void SetUp() override {
    ASSERT_TRUE(fxtest::UseSharedGLContext());
    library_ = Load(TestPlugin("test_effect_plugin"));
    ASSERT_NE(library_, nullptr);
    host_ = std::make_unique<FfglHost>(library_->PlugMain());
    hostkit::Image picture(kViewport.width, kViewport.height);
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
      // Red is 100 so that a gain of 2 gives 200, still below the 8-bit limit; a brighter value
      // would clip and hide a wrong gain.
      picture.rgba[i] = 100;
      picture.rgba[i + 1] = 50;
      picture.rgba[i + 2] = 20;
      picture.rgba[i + 3] = 255;
    }
    input_ = hostkit::HostTexture::CreateRGBA8(picture);
    std::string error;
    output_ = hostkit::HostFramebuffer::Create(kViewport.width, kViewport.height,
                                               hostkit::HostFramebuffer::Format::kRGBA8, &error);
    ASSERT_NE(output_.Fbo(), 0u) << error;
  }
  void TearDown() override {
    // Unbinds the output before it is deleted. Releasing both objects here, not in their
    // destructors, lets the error check below cover the clean-up as well as GL errors left over
    // from the test.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    input_.Release();
    output_.Release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  // A host binds its framebuffer and viewport before it asks for a frame.
  void BindOutput() {
    glBindFramebuffer(GL_FRAMEBUFFER, output_.Fbo());
    glViewport(0, 0, static_cast<GLsizei>(output_.Width()), static_cast<GLsizei>(output_.Height()));
  }

  // Renders one frame and returns the centre pixel.
  std::array<uint8_t, 4> RenderCentre(void* instance) {
    // Clearing to zero keeps pixels of an earlier frame from passing for this one. Binding follows
    // the clear, so the plug-in starts from the host's framebuffer and viewport whatever the clear
    // did to them.
    output_.Clear(0, 0, 0, 0);
    BindOutput();
    EXPECT_EQ(host_->ProcessOpenGL(instance, {input_.AsInput()}, output_.Fbo()), ffgl::kSuccess);
    const hostkit::Image image = output_.Read();
    const uint8_t* pixel = image.Pixel(image.width / 2, image.height / 2);
    return {pixel[0], pixel[1], pixel[2], pixel[3]};
  }

  // Members are destroyed in reverse order, so host_ goes before the library whose entry point it
  // holds. Keep library_ above host_.
  std::unique_ptr<hostkit::PluginLibrary> library_;
  std::unique_ptr<FfglHost> host_;
  hostkit::HostTexture input_;
  hostkit::HostFramebuffer output_;
};

TEST_F(InstanceTest, NewInstanceStartsAtDefaultsWhateverOthersWereSetTo) {
  void* first = host_->Instantiate(kViewport);
  ASSERT_NE(first, nullptr);
  // Both values differ from the defaults of 1, so settings leaking into the second instance would
  // show. Reading the first one again at the end checks the other direction: creating an instance
  // must not reset its neighbours.
  ASSERT_TRUE(host_->SetParameter(first, 0, 0.5f));
  ASSERT_TRUE(host_->SetParameter(first, 1, 2.0f));
  void* second = host_->Instantiate(kViewport);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(host_->GetParameter(second, 0).value_or(-1.0f), 1.0f);
  EXPECT_EQ(host_->GetParameter(second, 1).value_or(-1.0f), 1.0f);
  EXPECT_EQ(host_->GetParameter(first, 0).value_or(-1.0f), 0.5f);
  EXPECT_TRUE(host_->Deinstantiate(first));
  EXPECT_TRUE(host_->Deinstantiate(second));
}

// Each pass removes one instance and renders with the other, which would fail if the two shared GL
// objects that the first removal deleted. The gain of 2 on the second instance tells them apart:
// red 100 stays 100 in the first and becomes 200 in the second, within one step of rounding.
TEST_F(InstanceTest, TwoInstancesRenderAndGoInEitherOrder) {
  for (bool firstGoesFirst : {true, false}) {
    void* first = host_->Instantiate(kViewport);
    void* second = host_->Instantiate(kViewport);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(host_->SetParameter(second, 0, 2.0f));
    EXPECT_NEAR(RenderCentre(first)[0], 100, 1);
    EXPECT_NEAR(RenderCentre(second)[0], 200, 1);
    EXPECT_TRUE(host_->Deinstantiate(firstGoesFirst ? first : second));
    void* survivor = firstGoesFirst ? second : first;
    EXPECT_NEAR(RenderCentre(survivor)[0], firstGoesFirst ? 200 : 100, 1);
    EXPECT_TRUE(host_->Deinstantiate(survivor));
  }
}

TEST_F(InstanceTest, FrameCounterCountsEveryProcessCall) {
  void* instance = host_->Instantiate(kViewport);
  ASSERT_NE(instance, nullptr);
  // The test plug-in puts its frame count into the alpha byte, which is how the test reads it: 1
  // after this frame, 2 after the failed call, 3 after the next good frame.
  EXPECT_EQ(RenderCentre(instance)[3], 1);
  // A failed frame counts too.
  EXPECT_EQ(host_->ProcessOpenGL(instance, {}, output_.Fbo()), ffgl::kFailure);
  EXPECT_EQ(RenderCentre(instance)[3], 3);
  EXPECT_TRUE(host_->Deinstantiate(instance));
}

// Finite values are accepted and brought into range, while NaN and infinity are refused and leave
// the old value. The option also rounds to the nearest element: 1.4 is kept as 1 and 1.6 as 2.
TEST_F(InstanceTest, ParameterValuesAreKeptInTheirDomain) {
  void* instance = host_->Instantiate(kViewport);
  ASSERT_NE(instance, nullptr);
  struct Case {
    uint32_t index;
    float sent;
    bool accepted;
    float kept;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The order matters: the refused NaN and infinity expect 0 because the -3 before them was
  // clamped to 0 and must still be there.
  const Case cases[] = {
      {0, 1.5f, true, 1.5f}, {0, 7.0f, true, 2.0f}, {0, -3.0f, true, 0.0f},
      {0, nan, false, 0.0f}, {0, inf, false, 0.0f}, {1, 1.4f, true, 1.0f},
      {1, 1.6f, true, 2.0f}, {1, 9.0f, true, 2.0f}, {1, -2.0f, true, 0.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host_->SetParameter(instance, c.index, c.sent), c.accepted)
        << "parameter " << c.index << " value " << c.sent;
    EXPECT_EQ(host_->GetParameter(instance, c.index).value_or(-1.0f), c.kept)
        << "parameter " << c.index << " value " << c.sent;
  }
  EXPECT_TRUE(host_->Deinstantiate(instance));
}

TEST_F(InstanceTest, BadCallsFailAndChangeNothing) {
  void* instance = host_->Instantiate(kViewport);
  ASSERT_NE(instance, nullptr);
  // The address of a local variable is a valid pointer that no Instantiate call returned, so the
  // plug-in has to recognise its instances and not just test for null.
  int notAnInstance = 0;
  const ffgl::FFMixed zero = ffgl::MixedFromUInt(0);
  const ffgl::FFMixed null = ffgl::MixedFromPointer(nullptr);
  struct Case {
    const char* what;
    uint32_t code;
    ffgl::FFMixed input;
    void* instance;
  };
  // With two parameters, index 2 is the first one out of range. Queries that need no instance pass
  // null for it, so the bad input is what makes them fail.
  const Case cases[] = {
      {"process without instance", ffgl::kProcessOpenGL, null, nullptr},
      {"process with unknown instance", ffgl::kProcessOpenGL, null, &notAnInstance},
      {"process with null frame", ffgl::kProcessOpenGL, null, instance},
      {"set parameter with null struct", ffgl::kSetParameter, null, instance},
      {"get parameter out of range", ffgl::kGetParameter, ffgl::MixedFromUInt(2), instance},
      {"parameter name out of range", ffgl::kGetParameterName, ffgl::MixedFromUInt(99), nullptr},
      {"parameter type out of range", ffgl::kGetParameterType, ffgl::MixedFromUInt(2), nullptr},
      {"range with null struct", ffgl::kGetRange, null, nullptr},
      {"display name with null struct", ffgl::kGetParameterDisplayName, null, nullptr},
      {"element name with null struct", ffgl::kGetParameterElementName, null, nullptr},
      {"instantiate without viewport", ffgl::kInstantiateGL, null, nullptr},
      {"set time with null pointer", ffgl::kSetTime, null, instance},
      {"beat info with null pointer", ffgl::kSetBeatInfo, null, instance},
      {"resize with null pointer", ffgl::kResize, null, instance},
      {"deinstantiate unknown instance", ffgl::kDeinstantiateGL, zero, &notAnInstance},
      {"unknown function code", 9999, zero, instance},
  };
  for (const Case& c : cases) {
    // Call sends the raw code and value, which allows combinations that the typed helpers of
    // FfglHost do not offer.
    EXPECT_EQ(host_->Call(c.code, c.input, c.instance).UIntValue, ffgl::kFailure) << c.what;
  }
  // Parameter 1 has the elements 0 to 2, so element 3 is just past the end.
  ffgl::ElementQuery outOfList{1, 3};
  EXPECT_EQ(
      host_->Call(ffgl::kGetParameterElementName, ffgl::MixedFromPointer(&outOfList)).UIntValue,
      ffgl::kFailure);
  // The struct itself is valid and announces one texture, but the entry is null; this goes one
  // level deeper than the null frame in the table.
  ffgl::TextureStruct* noTextures[1] = {nullptr};
  ffgl::ProcessOpenGLStruct nullTexture{1, noTextures, output_.Fbo()};
  EXPECT_EQ(
      host_->Call(ffgl::kProcessOpenGL, ffgl::MixedFromPointer(&nullTexture), instance).UIntValue,
      ffgl::kFailure);
  // The instance still works.
  EXPECT_NEAR(RenderCentre(instance)[0], 100, 1);
  EXPECT_TRUE(host_->Deinstantiate(instance));
}

TEST_F(InstanceTest, FailedFrameLeavesHostFramebufferUntouched) {
  void* instance = host_->Instantiate(kViewport);
  ASSERT_NE(instance, nullptr);
  // Green is the marker: a failed frame that cleared or drew anything would change the pixel read
  // back below.
  output_.Clear(0.0f, 1.0f, 0.0f, 1.0f);
  BindOutput();
  // The empty input list makes the frame fail, although the effect's framebuffer and instance are
  // in order.
  EXPECT_EQ(host_->ProcessOpenGL(instance, {}, output_.Fbo()), ffgl::kFailure);
  const hostkit::Image image = output_.Read();
  const uint8_t* pixel = image.Pixel(3, 3);
  EXPECT_EQ(pixel[0], 0);
  EXPECT_EQ(pixel[1], 255);
  EXPECT_TRUE(host_->Deinstantiate(instance));
}

TEST(InstanceFailure, FailingSetupHookFailsCleanlyAfterTeardown) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  auto library = Load(TestPlugin("failing_setup_plugin"));
  ASSERT_NE(library, nullptr);
  FfglHost host(library->PlugMain());
  // Capturing starts before Instantiate, because the teardown hook reports itself on standard
  // output during that call. It ends before the expectations, so that gtest's own failure messages
  // are not swallowed.
  testing::internal::CaptureStdout();
  void* instance = host.Instantiate(kViewport);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(instance, nullptr);
  EXPECT_NE(printed.find("teardown ran"), std::string::npos);
}

// A global, because the callback is a plain function pointer that receives only the message and
// has nowhere to carry a counter.
int hostLogMessages = 0;
void CountHostLogMessage(char*) { ++hostLogMessages; }

TEST(InstanceFailure, MainProgramThatDoesNotCompileIsReportedOnStandardOutputOnly) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  auto library = Load(TestPlugin("broken_shader_plugin"));
  ASSERT_NE(library, nullptr);
  ASSERT_NE(library->SetLogCallback(), nullptr);
  // Registered before Instantiate, so a message sent to the host while the shader compiles would
  // be counted; the test expects none.
  library->SetLogCallback()(&CountHostLogMessage);
  FfglHost host(library->PlugMain());
  testing::internal::CaptureStdout();
  void* instance = host.Instantiate(kViewport);
  const std::string printed = testing::internal::GetCapturedStdout();
  EXPECT_EQ(instance, nullptr);
  // rfind with position 0 can match only at the very start, so nothing may be printed ahead of
  // this prefix.
  EXPECT_EQ(printed.rfind("Fragment Shader error: ", 0), 0u) << printed;
  EXPECT_NE(printed.find("undeclared"), std::string::npos) << "the compiler's log follows";
  EXPECT_EQ(hostLogMessages, 0);
}

TEST(PluginExports, OnlyTheTwoEntryPoints) {
  // Asks nm for the dynamic symbols the library defines itself, leaving out those it imports. A
  // helper that becomes visible by accident then shows up as an extra name.
  const std::string command = std::string("nm -D --defined-only ") + FX_PLUGIN_PATH;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string exported;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::string text(line);
    // Lines are "address type name"; only code and data symbols count.
    const size_t typeAt = text.find(' ');
    // In "0000000000001139 T plugMain" the first space is at 16, the type letter at 17 and the
    // name at 19, hence the offsets 1 and 3. Lines too short for that are skipped.
    if (typeAt == std::string::npos || typeAt + 3 > text.size()) continue;
    const char type = text[typeAt + 1];
    // T is code, D and B are data, and W and V are weak symbols, which C++ templates and inline
    // functions can produce.
    if (type != 'T' && type != 'D' && type != 'B' && type != 'W' && type != 'V') continue;
    std::string name = text.substr(typeAt + 3);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    exported += name + ";";
  }
  // pclose returns the exit status of the command, so an nm that is absent or cannot read the
  // library is reported as such.
  EXPECT_EQ(pclose(pipe), 0);
  // Comparing the whole joined list catches a missing name as well as an additional one.
  EXPECT_EQ(exported, "SetLogCallback;plugMain;");
}

}  // namespace
