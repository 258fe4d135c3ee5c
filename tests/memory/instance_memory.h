// One instance of the real plug-in at one output size, driven frame by frame
// like a host, with the memory it holds: the heap above what the host held
// before it was made, and the render targets it made, largest first. Needs a
// current GL context; destructors make no GL call (call Release()).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/hostkit/ffgl_host.h"
#include "tools/hostkit/host_framebuffer.h"
#include "tools/hostkit/host_texture.h"
#include "tools/hostkit/plugin_library.h"

namespace fxtest {

// Textures of one size and internal format the plug-in made.
struct TextureGroup {
  int width = 0;
  int height = 0;
  std::string format;  // "RGBA8", "RGBA16F", "RGBA32F" or the GL enum in hex
  int count = 0;
  long bytes = 0;  // of all of them
};

class MeasuredInstance {
 public:
  // Loads the library, makes the host's input (a keyed disc) and output at
  // this size, then the instance; null with the reason on failure.
  static std::unique_ptr<MeasuredInstance> Create(const std::string& pluginPath, uint32_t width,
                                                  uint32_t height, std::string* error);
  ~MeasuredInstance() = default;
  MeasuredInstance(const MeasuredInstance&) = delete;
  MeasuredInstance& operator=(const MeasuredInstance&) = delete;

  // Sets a parameter by its name; false when the plug-in has none or refuses.
  bool Set(const std::string& name, float value);
  // `count` frames, the host time advancing by `step` seconds before each;
  // false at the first frame the plug-in refuses.
  bool Frames(int count, double step);
  // Heap held now above the heap before the instance was made.
  long HeapHeld() const;
  // The textures the plug-in holds now, grouped by size and format, largest
  // group first.
  std::vector<TextureGroup> Textures() const;
  hostkit::FloatImage Picture() const { return output_.ReadFloat(); }

  // Deinstantiates and releases the host's objects.
  void Release();

 private:
  MeasuredInstance() = default;

  std::unique_ptr<hostkit::PluginLibrary> library_;
  std::unique_ptr<hostkit::FfglHost> host_;
  hostkit::HostTexture input_;
  hostkit::HostFramebuffer output_;
  void* instance_ = nullptr;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  double hostTime_ = 10.0;
  long heapBefore_ = 0;
  std::vector<uint32_t> hostTextures_;  // texture names that existed before the instance
};

}  // namespace fxtest
