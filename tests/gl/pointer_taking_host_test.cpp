// The real plug-in through a host that takes every text answer for a pointer,
// as a VJ application's loader does: it scans the library with no GL context,
// reads every text it offers and then draws. Also the integers such a host
// passes where the ABI has a pointer. Runs in a process of its own, so the
// scan really has no context.
#include "tools/hostkit/pointer_taking_host.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/gl/shared_gl_context.h"
#include "tests/premultiplied_check.h"
#include "tools/hostkit/ffgl_host.h"
#include "tools/hostkit/host_framebuffer.h"
#include "tools/hostkit/host_texture.h"
#include "tools/hostkit/plugin_library.h"

namespace {

using hostkit::PointerTakingHost;

struct ParameterTexts {
  const char* name;
  const char* displayName;
  const char* defaultDisplay;  // the value's text at the default
  std::vector<const char*> elements;
};

const std::vector<ParameterTexts>& Parameters() {
  static const std::vector<ParameterTexts> parameters = {
      {"Amount", "Amount", "0.7", {}},
      {"Size", "Size", "0.05", {}},
      {"Rise", "Rise", "0.5", {}},
      {"Spread", "Spread", "0.6", {}},
      {"Outline", "Outline", "0.6", {}},
      {"Life", "Life", "2.5", {}},
      {"Keep", "Keep", "0.7", {}},
      {"Motion_Sens", "Motion Sens", "0.6", {}},
      {"Motion_Decay", "Motion Decay", "0.94", {}},
      {"Volume_3D", "Volume 3D", "0", {}},
      {"Mix", "Mix", "1", {}},
      {"Studio_3D", "Studio 3D", "0", {}},
      {"Debris", "Debris", "0.35", {}},
      {"Collide", "Collide", "1", {}},
      {"Ground", "Ground", "1", {}},
      {"Material",
       "Material",
       "None",
       {"None", "Auto", "Fragment", "Solid", "Leaf Paper", "Water", "Viscous", "Gas Fire", "Light",
        "Sparks", "Sand Dust", "Digital"}},
      {"Edge_Smooth", "Edge Smooth", "0.8", {}},
      {"Inertia", "Inertia", "1", {}},
      {"Scope", "Scope", "Person", {"Full Frame", "Person"}},
      {"Mask_Source", "Mask Source", "Alpha (RivEdera)", {"Alpha (RivEdera)", "Luma Key"}},
      {"Luma_Key", "Luma Key", "0.12", {}},
      {"Render_Scale", "Render Scale", "Auto", {"Auto", "Full", "75%", "50%"}},
  };
  return parameters;
}

constexpr uint32_t kMaterial = 15;

std::unique_ptr<hostkit::PluginLibrary> LoadPlugin() {
  std::string error;
  auto library = hostkit::PluginLibrary::Open(FX_PLUGIN_PATH, &error);
  EXPECT_NE(library, nullptr) << error;
  return library;
}

ffgl::FFMixed Index(uint32_t index) { return ffgl::MixedFromUInt(index); }

// One text query and what it must answer: a text, or (expected null) the
// failure code.
struct TextCase {
  std::string what;
  PointerTakingHost::Answer answer;
  const char* expected;
};

void ExpectAnswers(const std::vector<TextCase>& cases) {
  for (const TextCase& c : cases) {
    if (c.expected == nullptr) {
      EXPECT_EQ(c.answer.low, ffgl::kFailure) << c.what << " should not exist";
    } else {
      ASSERT_TRUE(c.answer.text.has_value())
          << c.what << ": the answer " << c.answer.low << " is no text; the host would crash";
      EXPECT_EQ(*c.answer.text, c.expected) << c.what;
    }
  }
}

// Every text query, with every index and element a host may ask for and one
// past each end, before any instance exists.
std::vector<TextCase> ScanCases(const PointerTakingHost& host) {
  std::vector<TextCase> cases = {
      {"short name", host.Text(ffgl::kGetPluginShortName, Index(0)), "Dor Ruzudazerevo"},
      {"description", host.Description(), ""},
      {"about", host.About(), ""},
  };
  const auto count = static_cast<uint32_t>(Parameters().size());
  for (uint32_t index : {count, count + 1, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    const std::string at = " of parameter " + std::to_string(index);
    cases.push_back({"name" + at, host.Text(ffgl::kGetParameterName, Index(index)), nullptr});
    cases.push_back({"display name" + at, host.DisplayName(index), nullptr});
    cases.push_back({"value without an instance" + at,
                     host.Text(ffgl::kGetParameterDisplay, Index(index)), nullptr});
  }
  for (uint32_t index = 0; index < count; ++index) {
    const ParameterTexts& expected = Parameters()[index];
    const std::string at = " of parameter " + std::to_string(index);
    cases.push_back({"name" + at, host.Text(ffgl::kGetParameterName, Index(index)), expected.name});
    cases.push_back({"display name" + at, host.DisplayName(index), expected.displayName});
    cases.push_back({"value without an instance" + at,
                     host.Text(ffgl::kGetParameterDisplay, Index(index)), expected.defaultDisplay});
    const auto elements = static_cast<uint32_t>(expected.elements.size());
    for (uint32_t element = 0; element <= elements; ++element) {
      ffgl::ElementQuery query{index, element};
      cases.push_back({"element " + std::to_string(element) + at,
                       host.Text(ffgl::kGetParameterElementName, ffgl::MixedFromPointer(&query)),
                       element < elements ? expected.elements[element] : nullptr});
    }
  }
  return cases;
}

TEST(PointerTakingHost, ScansEveryTextWithNoContext) {
  ASSERT_EQ(platform::CurrentGLContext(), nullptr) << "this test needs a process with no context";
  auto library = LoadPlugin();
  ASSERT_NE(library, nullptr);
  const PointerTakingHost host(library->PlugMain());
  const hostkit::FfglHost typed(library->PlugMain());
  ASSERT_TRUE(typed.Initialise());
  ASSERT_EQ(typed.ParameterCount(), Parameters().size());
  ExpectAnswers(ScanCases(host));
  // The same answers with the host's instance pointer still null and no
  // context made by any of it.
  EXPECT_EQ(platform::CurrentGLContext(), nullptr);
}

// Integers where the ABI has a pointer: a parameter index for the display
// name's query, a float's bits for the time, small numbers anywhere. Each
// call fails and the instance goes on drawing.
TEST(PointerTakingHost, SmallIntegersWhereTheAbiHasAPointerFail) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  auto library = LoadPlugin();
  ASSERT_NE(library, nullptr);
  const hostkit::FfglHost host(library->PlugMain());
  void* instance = host.Instantiate(ffgl::Viewport{0, 0, 64, 36});
  ASSERT_NE(instance, nullptr);
  const uint32_t pointerCodes[] = {ffgl::kGetParameterDisplayName,
                                   ffgl::kGetParameterElementName,
                                   ffgl::kGetParameterElementValue,
                                   ffgl::kGetRange,
                                   ffgl::kSetParameter,
                                   ffgl::kSetTime,
                                   ffgl::kSetBeatInfo,
                                   ffgl::kResize,
                                   ffgl::kProcessOpenGL};
  for (uint32_t code : pointerCodes) {
    // Indices, and the bits of the smallest floats (a zero's are null).
    for (uint32_t integer : {1u, 3u, 21u, 0xFFFFu}) {
      EXPECT_EQ(host.Call(code, Index(integer), instance).UIntValue, ffgl::kFailure)
          << "code " << code << " with " << integer;
    }
  }
  // The viewport is a pointer too; and small numbers as the instance.
  EXPECT_EQ(host.Call(ffgl::kInstantiateGL, Index(64)).UIntValue, ffgl::kFailure);
  EXPECT_EQ(host.Call(ffgl::kGetParameter, Index(0), reinterpret_cast<void*>(3)).UIntValue,
            ffgl::kFailure);

  // Pointers inside a frame: the input list and its entry.
  std::string error;
  hostkit::HostFramebuffer output =
      hostkit::HostFramebuffer::Create(64, 36, hostkit::HostFramebuffer::Format::kRGBA8, &error);
  ASSERT_NE(output.Fbo(), 0u) << error;
  hostkit::HostTexture input = hostkit::HostTexture::CreateRGBA8(hostkit::Image(64, 36));
  const hostkit::InputTexture in = input.AsInput();
  ffgl::TextureStruct texture{in.width, in.height, in.allocatedWidth, in.allocatedHeight,
                              in.handle};
  ffgl::TextureStruct* smallEntry[1] = {reinterpret_cast<ffgl::TextureStruct*>(16)};
  ffgl::TextureStruct* goodEntry[1] = {&texture};
  glBindFramebuffer(GL_FRAMEBUFFER, output.Fbo());
  glViewport(0, 0, 64, 36);
  ffgl::ProcessOpenGLStruct frame{1, reinterpret_cast<ffgl::TextureStruct**>(8), output.Fbo()};
  EXPECT_EQ(host.Call(ffgl::kProcessOpenGL, ffgl::MixedFromPointer(&frame), instance).UIntValue,
            ffgl::kFailure);
  frame.inputTextures = smallEntry;
  EXPECT_EQ(host.Call(ffgl::kProcessOpenGL, ffgl::MixedFromPointer(&frame), instance).UIntValue,
            ffgl::kFailure);
  frame.inputTextures = goodEntry;
  EXPECT_EQ(host.Call(ffgl::kProcessOpenGL, ffgl::MixedFromPointer(&frame), instance).UIntValue,
            ffgl::kSuccess);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  EXPECT_TRUE(host.Deinstantiate(instance));
  output.Release();
  input.Release();
}

// With an instance: its values' texts, the same names as before, and frames
// at three sizes through resize of the one instance, as that host pools it.
TEST(PointerTakingHost, ReadsAnInstanceAndDrawsFrames) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  auto library = LoadPlugin();
  ASSERT_NE(library, nullptr);
  const PointerTakingHost host(library->PlugMain());
  const hostkit::FfglHost typed(library->PlugMain());
  void* instance = typed.Instantiate(ffgl::Viewport{0, 0, 640, 360});
  ASSERT_NE(instance, nullptr);
  ASSERT_TRUE(typed.SetParameter(instance, 0, 0.25f));
  ASSERT_TRUE(typed.SetParameter(instance, kMaterial, 7.0f));
  int notAnInstance = 0;
  ExpectAnswers({
      {"a set value", host.Text(ffgl::kGetParameterDisplay, Index(0), instance), "0.25"},
      {"a chosen option", host.Text(ffgl::kGetParameterDisplay, Index(kMaterial), instance),
       "Gas Fire"},
      {"a default value", host.Text(ffgl::kGetParameterDisplay, Index(1), instance), "0.05"},
      {"a value out of range",
       host.Text(ffgl::kGetParameterDisplay, Index(static_cast<uint32_t>(Parameters().size())),
                 instance),
       nullptr},
      {"a value of no instance", host.Text(ffgl::kGetParameterDisplay, Index(0), &notAnInstance),
       nullptr},
      {"a name with an instance", host.Text(ffgl::kGetParameterName, Index(7), instance),
       "Motion_Sens"},
      {"the short name with an instance", host.Text(ffgl::kGetPluginShortName, Index(0), instance),
       "Dor Ruzudazerevo"},
  });

  // A keyed figure: a bright box with alpha 1 on transparent black.
  for (const ffgl::Viewport size :
       {ffgl::Viewport{0, 0, 640, 360}, ffgl::Viewport{0, 0, 1920, 1080},
        ffgl::Viewport{0, 0, 160, 90}}) {
    ASSERT_TRUE(typed.Resize(instance, size));
    hostkit::Image picture(size.width, size.height);
    for (uint32_t y = size.height / 4; y < size.height * 3 / 4; ++y) {
      for (uint32_t x = size.width / 3; x < size.width * 2 / 3; ++x) {
        uint8_t* pixel = picture.Pixel(x, y);
        pixel[0] = pixel[1] = pixel[2] = 200;
        pixel[3] = 255;
      }
    }
    hostkit::HostTexture input = hostkit::HostTexture::CreateRGBA8(picture);
    std::string error;
    hostkit::HostFramebuffer output = hostkit::HostFramebuffer::Create(
        size.width, size.height, hostkit::HostFramebuffer::Format::kRGBA32F, &error);
    ASSERT_NE(output.Fbo(), 0u) << error;
    glBindFramebuffer(GL_FRAMEBUFFER, output.Fbo());
    glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
    for (int frame = 0; frame < 3; ++frame) {
      ASSERT_TRUE(typed.SetTime(instance, frame / 60.0));
      EXPECT_EQ(typed.ProcessOpenGL(instance, {input.AsInput()}, output.Fbo()), ffgl::kSuccess)
          << size.width << " x " << size.height;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const hostkit::FloatImage drawn = output.ReadFloat();
    EXPECT_EQ(fxtest::FirstInvalidPremultiplied(drawn, 1e-6f), "");
    // The figure's copy shows where it stands.
    EXPECT_GT(drawn.rgba[(size.height / 2 * size.width + size.width / 2) * 4 + 3], 0.5f);
    output.Release();
    input.Release();
  }
  EXPECT_TRUE(typed.Deinstantiate(instance));
}

}  // namespace
