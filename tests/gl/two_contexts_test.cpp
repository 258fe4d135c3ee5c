// Instances in two GL contexts that share no objects, frames alternating
// between them; then the first context and its instance go away and the
// second keeps drawing, its pass times reported. Underneath, each context's
// resources (programs, pooled targets, pass-time queries) are its own, and
// the last use of a context releases what it kept.
//
// CTest runs this suite in a process that starts with FX_DEMO_CLOCK (the two
// pictures are compared) and FX_PASS_TIMES (the report is checked).
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "diagnostics/pass_timers.h"
#include "framework/render_target_pool.h"
#include "sdk/fullscreen_quad.h"
#include "sdk/gl_context_resources.h"
#include "sdk/pass_drawing.h"
#include "sdk/program_cache.h"
#include "sdk/shader_program.h"
#include "tests/gl/picture_check.h"
#include "tests/gl/shared_gl_context.h"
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

constexpr char kVertex[] =
    "#version 410 core\nlayout(location = 0) in vec4 vPosition;\n"
    "void main() { gl_Position = vPosition; }\n";
constexpr char kFragment[] =
    "#version 410 core\nuniform vec4 colour;\nout vec4 c;\nvoid main() { c = colour; }\n";

// What one context holds through the plug-in's own layers, as an instance
// holds it: a use of the context, a cached program, a pooled target and the
// pass-time queries.
struct ContextShare {
  std::unique_ptr<hostkit::HeadlessGLContext> context;
  sdk::GLContextUse use;
  sdk::ShaderProgram program;
  fx::PoolReference pooled;
  sdk::FullscreenQuad quad;

  bool Make() {
    std::string error;
    context = hostkit::HeadlessGLContext::Create(&error);
    if (!context) {
      ADD_FAILURE() << "no GL context: " << error;
      return false;
    }
    return use.Acquire() && program.Compile(kVertex, kFragment) && pooled.Acquire(32, 16) &&
           quad.Initialise();
  }

  diagnostics::PassQueries& Queries() { return use.Resources()->Get<diagnostics::PassQueries>(); }

  // The pooled target filled by the cached program with (red, 1 - red, 0,
  // 1); its centre texel back.
  std::vector<float> Draw(float red) {
    const sdk::RenderTarget& target = *pooled.Target();
    sdk::DrawPass(quad, program, target, {},
                  [&](sdk::ShaderProgram& p) { p.Set("colour", red, 1.0f - red, 0.0f, 1.0f); });
    std::vector<float> texel(4);
    sdk::ScopedFramebufferBinding binding(target.FramebufferId());
    glReadPixels(16, 8, 1, 1, GL_RGBA, GL_FLOAT, texel.data());
    return texel;
  }

  // GL teardown of everything the share holds, in its own context.
  void Release() {
    context->MakeCurrent();
    quad.Release();
    pooled.Release();
    program.Release();
    use.Release();
  }
};

TEST(TwoContexts, EachContextKeepsItsOwnResourcesAndReleasesThemWithItsLastUse) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());  // loads the GL entry points
  const size_t ownersBefore = sdk::GLContextResources::Count();
  const size_t compiledBefore = sdk::ProgramCompileCount();
  ContextShare first;
  ContextShare second;
  ASSERT_TRUE(first.Make());
  ASSERT_TRUE(second.Make());

  EXPECT_NE(first.use.Resources(), second.use.Resources());
  EXPECT_EQ(sdk::GLContextResources::Count(), ownersBefore + 2);
  EXPECT_EQ(sdk::ProgramCompileCount(), compiledBefore + 2) << "one program per context";
  EXPECT_EQ(first.pooled.ShareCount(), 1);
  EXPECT_EQ(second.pooled.ShareCount(), 1);
  EXPECT_NE(first.pooled.Target(), second.pooled.Target());

  // Both contexts time their groups on queries of their own.
  std::vector<std::string> reports;
  diagnostics::PassTimers timers(true, [&](std::string_view line) { reports.emplace_back(line); });
  for (ContextShare* share : {&first, &second}) {
    share->context->MakeCurrent();
    diagnostics::PassSection timing(diagnostics::PassGroup::kMain, &share->Queries(), timers);
    EXPECT_EQ(share->Draw(1.0f)[0], 1.0f);
    GLint running = 0;
    glGetQueryiv(GL_TIME_ELAPSED, GL_CURRENT_QUERY, &running);
    EXPECT_NE(running, 0) << "the main group is timed in this context";
    timing.Report();
    EXPECT_TRUE(share->Queries().Made());
  }

  // A reference acquired again while the second context is current takes
  // that context's target; the first context's stays there, undeleted.
  first.context->MakeCurrent();
  const GLuint firstFramebuffer = first.pooled.Target()->FramebufferId();
  GLuint firstQuery = 0;
  {
    diagnostics::PassSection timing(diagnostics::PassGroup::kStab, &first.Queries(), timers);
    GLint running = 0;
    glGetQueryiv(GL_TIME_ELAPSED, GL_CURRENT_QUERY, &running);
    firstQuery = static_cast<GLuint>(running);
    timing.Report();
  }
  second.context->MakeCurrent();
  ASSERT_TRUE(first.pooled.Acquire(32, 16));
  EXPECT_EQ(first.pooled.Target(), second.pooled.Target());
  EXPECT_EQ(second.pooled.ShareCount(), 2);
  first.pooled.Release();
  first.context->MakeCurrent();
  EXPECT_TRUE(glIsFramebuffer(firstFramebuffer));
  EXPECT_TRUE(glIsQuery(firstQuery));

  // The first context's last use releases what it kept there.
  first.Release();
  first.context->MakeCurrent();
  EXPECT_FALSE(glIsFramebuffer(firstFramebuffer)) << "the stranded pooled target";
  EXPECT_FALSE(glIsQuery(firstQuery)) << "the pass-time queries";
  EXPECT_EQ(sdk::GLContextResources::Count(), ownersBefore + 1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  first.context.reset();

  // The second goes on drawing with its own program into its own target.
  second.context->MakeCurrent();
  EXPECT_TRUE(glIsProgram(second.program.GetGLID()));
  const std::vector<float> texel = second.Draw(0.0f);
  EXPECT_EQ(texel[0], 0.0f);
  EXPECT_EQ(texel[1], 1.0f);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  second.Release();
  EXPECT_EQ(sdk::GLContextResources::Count(), ownersBefore);
  second.context.reset();
  EXPECT_TRUE(fxtest::UseSharedGLContext());
}

}  // namespace
