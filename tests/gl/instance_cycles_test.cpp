// A night of use: a thousand instances made, drawn with and destroyed while
// another instance stays (as in a host's set), then all gone. Resident memory
// must level off and every GL name the plug-in made must be deleted.
//
// CTest runs this suite in a process of its own, so the memory it measures is
// its own.
#include <GL/glew.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/gl/shared_gl_context.h"
#include "tools/hostkit/ffgl_host.h"
#include "tools/hostkit/host_framebuffer.h"
#include "tools/hostkit/host_texture.h"
#include "tools/hostkit/plugin_library.h"

namespace {

constexpr int kCycles = 1000;
// The C library's allocator and the GL driver's pools settle in the first
// cycles, so growth is measured from cycle 10 on, and the second half alone
// must show no steady growth.
constexpr int kSettleCycles = 10;
constexpr int kHalfCycles = kCycles / 2;
// Freed texture stores leave the process at the driver's and the allocator's
// pace, so one reading can be several MiB off either way. Each figure is the
// lowest reading over a window of this many cycles: a leak raises that floor,
// while memory on its way out does not.
constexpr int kWindowCycles = 50;
constexpr int kCyclesPerFrame = 10;
constexpr long kAllowedGrowthBytes = 1024 * 1024;
constexpr long kAllowedSecondHalfGrowthBytes = 256 * 1024;
// Names are small integers handed out from 1; the plug-in's stay far below this.
constexpr GLuint kHighestName = 20000;

// Resident memory once the driver has finished its queued work (it frees
// deleted textures only then) and the allocator has given back the free pages
// of all its heaps, so that what is counted is what stays allocated.
long ResidentBytes() {
  glFinish();
  malloc_trim(0);
  long pages = 0;
  long resident = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return -1;
  const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
  std::fclose(statm);
  return read == 2 ? resident * sysconf(_SC_PAGESIZE) : -1;
}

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
  // Left to itself glibc raises its mmap threshold after the first large free,
  // and the driver's texture stores then come from a heap that keeps freed
  // pages resident: several MiB of noise. A fixed threshold gives every large
  // block back when it is freed, so resident memory shows what stays allocated.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  mallopt(M_TRIM_THRESHOLD, 256 * 1024);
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
    readings.push_back(ResidentBytes());
  }
  const auto floorFrom = [&](int firstCycle) {
    return *std::min_element(readings.begin() + firstCycle,
                             readings.begin() + firstCycle + kWindowCycles);
  };
  const long settled = floorFrom(kSettleCycles);
  const long halfway = floorFrom(kHalfCycles);
  const long end = floorFrom(kCycles - kWindowCycles);
  ASSERT_TRUE(host.Deinstantiate(resident));
  std::printf("resident memory grew by %ld bytes over cycles %d to %d, %ld over %d to %d\n",
              end - settled, kSettleCycles, kCycles, end - halfway, kHalfCycles, kCycles);
  EXPECT_GT(settled, 0);
  EXPECT_LT(end - settled, kAllowedGrowthBytes);
  EXPECT_LT(end - halfway, kAllowedSecondHalfGrowthBytes);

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
