// Instances in two GL contexts that share no objects, frames alternating
// between them; then the first context and its instance go away and the
// second keeps drawing, its pass times reported.
//
// CTest runs this suite in a process that starts with FX_DEMO_CLOCK (the two
// pictures are compared) and FX_PASS_TIMES (the report is checked).
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "tests/gl/picture_check.h"
#include "tools/hostkit/ffgl_host.h"
#include "tools/hostkit/headless_gl_context.h"
#include "tools/hostkit/host_framebuffer.h"
#include "tools/hostkit/host_texture.h"
#include "tools/hostkit/plugin_library.h"

namespace {

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 36;

// One context with the host's objects in it and one instance.
struct ContextHost {
  std::unique_ptr<hostkit::HeadlessGLContext> context;
  hostkit::HostTexture input;
  hostkit::HostFramebuffer output;
  void* instance = nullptr;

  bool Make(const hostkit::FfglHost& host, const hostkit::Image& picture) {
    std::string error;
    context = hostkit::HeadlessGLContext::Create(&error);
    if (!context) {
      ADD_FAILURE() << "no GL context: " << error;
      return false;
    }
    input = hostkit::HostTexture::CreateRGBA8(picture);
    output = hostkit::HostFramebuffer::Create(kWidth, kHeight,
                                              hostkit::HostFramebuffer::Format::kRGBA32F, &error);
    instance = host.Instantiate(ffgl::Viewport{0, 0, kWidth, kHeight});
    return output.Fbo() != 0 && instance != nullptr;
  }

  hostkit::FloatImage Frame(const hostkit::FfglHost& host, double time) {
    context->MakeCurrent();
    EXPECT_TRUE(host.SetTime(instance, time));
    glBindFramebuffer(GL_FRAMEBUFFER, output.Fbo());
    glViewport(0, 0, kWidth, kHeight);
    EXPECT_EQ(host.ProcessOpenGL(instance, {input.AsInput()}, output.Fbo()), ffgl::kSuccess);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return output.ReadFloat();
  }

  void Destroy(const hostkit::FfglHost& host) {
    context->MakeCurrent();
    EXPECT_TRUE(host.Deinstantiate(instance));
    input.Release();
    output.Release();
    context.reset();
  }
};

TEST(TwoContexts, BothDrawAndTheSecondOutlivesTheFirst) {
  std::string error;
  auto library = hostkit::PluginLibrary::Open(FX_PLUGIN_PATH, &error);
  ASSERT_NE(library, nullptr) << error;
  const hostkit::FfglHost host(library->PlugMain());
  // A half-opaque grey block on transparency.
  hostkit::Image picture(kWidth, kHeight);
  for (uint32_t y = 8; y < 28; ++y) {
    for (uint32_t x = 20; x < 44; ++x) {
      uint8_t* pixel = picture.Pixel(x, y);
      pixel[0] = pixel[1] = pixel[2] = pixel[3] = 128;
    }
  }

  ContextHost first;
  ContextHost second;
  ASSERT_TRUE(first.Make(host, picture));
  ASSERT_TRUE(second.Make(host, picture));
  double time = 5.0;
  for (int frame = 0; frame < 4; ++frame) {
    time += 1.0 / 60;
    const hostkit::FloatImage a = first.Frame(host, time);
    const hostkit::FloatImage b = second.Frame(host, time);
    EXPECT_TRUE(fxtest::PicturesMatch(a, b, 1e-6f, "two_contexts_frame" + std::to_string(frame)));
    EXPECT_GT(a.Pixel(32, 18)[3], 0.1f) << "the block shows";
  }

  first.Destroy(host);
  testing::internal::CaptureStderr();
  hostkit::FloatImage last;
  // Thirty timed frames make one report of pass times.
  for (int frame = 0; frame < 30; ++frame) last = second.Frame(host, time += 1.0 / 60);
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_GT(last.Pixel(32, 18)[3], 0.1f) << "the second context keeps drawing";
  EXPECT_NE(printed.find("passes ms:"), std::string::npos)
      << "pass times in the second context: " << printed;
  second.Destroy(host);
}

}  // namespace
