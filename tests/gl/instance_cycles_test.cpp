// A night of use: a thousand instances made, drawn with and destroyed while
// another instance stays (as in a host's set), then all gone. Allocated memory
// must level off and every GL name the plug-in made must be deleted.
//
// CTest runs this suite in a process of its own, so the memory it measures is
// its own.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/gl/shared_gl_context.h"
#include "tests/memory/heap_bytes.h"
#include "tools/hostkit/ffgl_host.h"
#include "tools/hostkit/host_framebuffer.h"
#include "tools/hostkit/host_texture.h"
#include "tools/hostkit/plugin_library.h"

namespace {

constexpr int kCycles = 1000;
// The C library's allocator and the GL driver's pools settle over the first
// ten frames, so memory is compared from then on.
constexpr int kSettleCycles = 100;
constexpr int kHalfCycles = kCycles / 2;
constexpr int kCyclesPerFrame = 10;
// The lowest reading of each half is compared, so a block the driver holds for
// a while and then frees cannot read as growth. One leaked 64 x 36 texture per
// cycle would add 4.5 MiB over the second half; a leaked instance far more.
constexpr long kAllowedGrowthBytes = 1024 * 1024;
// Names are small integers handed out from 1; the plug-in's stay far below this.
constexpr GLuint kHighestName = 20000;

// Every GL object name of the kinds the plug-in makes that exists now, by
// kind, as "kind name".
std::set<std::string> LiveNames() {
  const std::pair<const char*, std::function<GLboolean(GLuint)>> kinds[] = {
      {"texture", [](GLuint n) { return glIsTexture(n); }},
      {"framebuffer", [](GLuint n) { return glIsFramebuffer(n); }},
      {"program", [](GLuint n) { return glIsProgram(n); }},
      {"shader", [](GLuint n) { return glIsShader(n); }},
      {"query", [](GLuint n) { return glIsQuery(n); }},
      {"sampler", [](GLuint n) { return glIsSampler(n); }},
      {"buffer", [](GLuint n) { return glIsBuffer(n); }},
      {"vertex array", [](GLuint n) { return glIsVertexArray(n); }},
  };
  std::set<std::string> names;
  for (const auto& kind : kinds) {
    for (GLuint name = 1; name <= kHighestName; ++name) {
      if (kind.second(name) == GL_TRUE)
        names.insert(std::string(kind.first) + " " + std::to_string(name));
    }
  }
  return names;
}

TEST(InstanceCycles, AThousandInstancesLeaveNoMemoryGrowthAndNoGLNames) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  std::string error;
  auto library = hostkit::PluginLibrary::Open(FX_PLUGIN_PATH, &error);
  ASSERT_NE(library, nullptr) << error;
  const hostkit::FfglHost host(library->PlugMain());

  hostkit::Image picture(64, 36);
  for (size_t i = 0; i < picture.rgba.size(); ++i) picture.rgba[i] = static_cast<uint8_t>(i * 7);
  hostkit::HostTexture input = hostkit::HostTexture::CreateRGBA8(picture);
  hostkit::HostFramebuffer output =
      hostkit::HostFramebuffer::Create(64, 36, hostkit::HostFramebuffer::Format::kRGBA8, &error);
  ASSERT_NE(output.Fbo(), 0u) << error;
  const std::set<std::string> hostNames = LiveNames();

  const ffgl::Viewport viewport{0, 0, 64, 36};
  const auto frame = [&](void* instance, double time) {
    EXPECT_TRUE(host.SetTime(instance, time));
    glBindFramebuffer(GL_FRAMEBUFFER, output.Fbo());
    glViewport(0, 0, 64, 36);
    EXPECT_EQ(host.ProcessOpenGL(instance, {input.AsInput()}, output.Fbo()), ffgl::kSuccess);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  };

  void* resident = host.Instantiate(viewport);
  ASSERT_NE(resident, nullptr);
  std::set<std::string> seen;
  std::vector<long> readings;
  readings.reserve(kCycles);
  double time = 1.0;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    void* instance = host.Instantiate(viewport);
    ASSERT_NE(instance, nullptr) << "cycle " << cycle;
    // A frame makes every render target of an instance; one cycle in ten
    // draws, which keeps the run short on a software renderer.
    if (cycle % kCyclesPerFrame == 0) {
      frame(instance, time += 1.0 / 60);
      frame(resident, time);
    }
    if (cycle == 0) {
      for (const std::string& name : LiveNames()) {
        if (hostNames.count(name) == 0) seen.insert(name);
      }
    }
    ASSERT_TRUE(host.Deinstantiate(instance)) << "cycle " << cycle;
    readings.push_back(fxtest::HeapBytes());
  }
  const long firstHalf =
      *std::min_element(readings.begin() + kSettleCycles, readings.begin() + kHalfCycles);
  const long secondHalf = *std::min_element(readings.begin() + kHalfCycles, readings.end());
  ASSERT_TRUE(host.Deinstantiate(resident));
  std::printf("allocated memory grew by %ld bytes from cycles %d-%d to %d-%d\n",
              secondHalf - firstHalf, kSettleCycles, kHalfCycles - 1, kHalfCycles, kCycles - 1);
  EXPECT_GT(firstHalf, 0);
  EXPECT_LT(secondHalf - firstHalf, kAllowedGrowthBytes);

  // The names check is only as good as the names it saw.
  EXPECT_GT(seen.size(), 20u) << "the plug-in's programs, targets, quad and sampler";
  std::string left;
  for (const std::string& name : LiveNames()) {
    if (hostNames.count(name) == 0) left += name + "; ";
  }
  EXPECT_EQ(left, "") << "GL names left behind";
  std::printf("GL names the plug-in made in one cycle: %zu, left at the end: %s\n", seen.size(),
              left.empty() ? "0" : left.c_str());

  output.Release();
  input.Release();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
