// Prints the heap one instance of the real plug-in holds at each output size,
// with debris off, on ("Gas Fire") and a second after it went off again, and
// the largest groups of render targets it made. llvmpipe keeps textures in
// process memory, so the heap shows them. Run with LP_NUM_THREADS=0: the
// rasterizer threads otherwise hold scene memory that comes and goes.
//
// usage: fx_memory_table [--sizes 1280x720,1920x1080,3840x2160] [--plugin PATH]
#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/memory/heap_bytes.h"
#include "tests/memory/instance_memory.h"
#include "tools/hostkit/headless_gl_context.h"

namespace {

struct Size {
  uint32_t width;
  uint32_t height;
};

bool ParseSizes(const std::string& text, std::vector<Size>* sizes) {
  std::stringstream list(text);
  std::string item;
  while (std::getline(list, item, ',')) {
    unsigned width = 0;
    unsigned height = 0;
    if (std::sscanf(item.c_str(), "%ux%u", &width, &height) != 2 || width == 0 || height == 0)
      return false;
    sizes->push_back({width, height});
  }
  return !sizes->empty();
}

std::string Largest(const std::vector<fxtest::TextureGroup>& groups, size_t count) {
  std::string text;
  for (size_t i = 0; i < groups.size() && i < count; ++i) {
    char item[96];
    std::snprintf(item, sizeof item, "%s%d x %s %d x %d (%.0f MiB)", i > 0 ? "; " : "",
                  groups[i].count, groups[i].format.c_str(), groups[i].width, groups[i].height,
                  static_cast<double>(groups[i].bytes) / fxtest::kMiB);
    text += item;
  }
  return text;
}

double MiB(long bytes) { return static_cast<double>(bytes) / fxtest::kMiB; }

}  // namespace

int main(int argc, char** argv) {
  std::vector<Size> sizes;
  std::string plugin = FX_PLUGIN_PATH;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--sizes" && ParseSizes(argv[i + 1], &sizes)) continue;
    if (name == "--plugin") {
      plugin = argv[i + 1];
      continue;
    }
    std::fprintf(stderr, "usage: %s [--sizes WxH,...] [--plugin PATH]\n", argv[0]);
    return 2;
  }
  if (argc % 2 == 0) return 2;
  if (sizes.empty()) sizes = {{1280, 720}, {1920, 1080}, {3840, 2160}};

  std::string error;
  std::unique_ptr<hostkit::HeadlessGLContext> context = hostkit::HeadlessGLContext::Create(&error);
  if (!context) {
    std::fprintf(stderr, "memory table: no GL context: %s\n", error.c_str());
    return 1;
  }
  std::printf(
      "| Output | Debris off | Debris on | 1 s after off | Largest targets, debris off | "
      "Largest targets, debris on |\n|---|---|---|---|---|---|\n");
  for (const Size& size : sizes) {
    std::unique_ptr<fxtest::MeasuredInstance> instance =
        fxtest::MeasuredInstance::Create(plugin, size.width, size.height, &error);
    if (!instance) {
      std::fprintf(stderr, "memory table: %s\n", error.c_str());
      return 1;
    }
    constexpr double kFrame = 1.0 / 60.0;
    bool drawn = instance->Frames(3, kFrame);
    const long off = instance->HeapHeld();
    const std::string offTargets = Largest(instance->Textures(), 3);
    drawn = drawn && instance->Set("Debris", 1.0f) && instance->Set("Material", 7.0f);  // Gas Fire
    drawn = drawn && instance->Frames(3, kFrame);
    const long on = instance->HeapHeld();
    const std::string onTargets = Largest(instance->Textures(), 3);
    // A host at 15 frames a second: a second is 15 frames.
    drawn = drawn && instance->Set("Material", 0.0f) && instance->Frames(16, 1.0 / 15.0);
    const long after = instance->HeapHeld();
    instance->Release();
    if (!drawn) {
      std::fprintf(stderr, "memory table: a frame or a parameter was refused\n");
      return 1;
    }
    std::printf("| %u × %u | %.0f MiB | %.0f MiB | %.0f MiB | %s | %s |\n", size.width, size.height,
                MiB(off), MiB(on), MiB(after), offTargets.c_str(), onTargets.c_str());
    std::fflush(stdout);
  }
  return 0;
}
