/*
 * Measures what one plug-in instance costs by difference. Create makes the host's own input and
 * output first, then records the live texture names and the heap, and only then makes the
 * instance. Frames drives it with a clock that runs on from call to call, while HeapHeld and
 * Textures compare the present state with those two records. Release needs the GL context still
 * current and comes after the last reading.
 */
#include "tests/memory/instance_memory.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

#include "tests/memory/heap_bytes.h"

namespace fxtest {
namespace {

// Names are small integers handed out from 1; the plug-in's stay far below this.
constexpr GLuint kHighestName = 20000;

// Names come out in ascending order, which the binary search in Textures relies on. glIsTexture is
// false for a name that was generated but never bound, so such a name is not listed.
std::vector<uint32_t> LiveTextures() {
  std::vector<uint32_t> names;
  for (GLuint name = 1; name <= kHighestName; ++name) {
    if (glIsTexture(name) == GL_TRUE) names.push_back(name);
  }
  return names;
}

// A disc of the subject in the middle, alpha 1, over transparency.
hostkit::Image KeyedDisc(uint32_t width, uint32_t height) {
  hostkit::Image picture(width, height);
  // At 1280 x 720 the radius is 216 pixels around (640, 360).
  const float radius = 0.3f * static_cast<float>(height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const float dx = static_cast<float>(x) - 0.5f * static_cast<float>(width);
      const float dy = static_cast<float>(y) - 0.5f * static_cast<float>(height);
      if (dx * dx + dy * dy > radius * radius) continue;
      uint8_t* p = picture.Pixel(x, y);
      // Multiplying first keeps the ramp in integers: at width 1280, x = 640 gives 127 and the
      // last column 254.
      p[0] = static_cast<uint8_t>(x * 255 / width);
      p[1] = 160;
      p[2] = static_cast<uint8_t>(y * 255 / height);
      p[3] = 255;
    }
  }
  return picture;
}

std::string FormatName(GLint format) {
  switch (format) {
    case GL_RGBA8:
      return "RGBA8";
    case GL_RGBA16F:
      return "RGBA16F";
    case GL_RGBA32F:
      return "RGBA32F";
    default: {
      char text[16];
      std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(format));
      return text;
    }
  }
}

long BytesPerTexel(GLint format) {
  switch (format) {
    case GL_RGBA16F:
      return 8;
    case GL_RGBA32F:
      return 16;
    default:
      // Formats that FormatName prints in hex are counted at 4 bytes too, so their total is an
      // estimate.
      return 4;
  }
}

}  // namespace

std::unique_ptr<MeasuredInstance> MeasuredInstance::Create(const std::string& pluginPath,
                                                           uint32_t width, uint32_t height,
                                                           std::string* error) {
  std::unique_ptr<MeasuredInstance> measured(new MeasuredInstance());
  measured->library_ = hostkit::PluginLibrary::Open(pluginPath, error);
  if (!measured->library_) return nullptr;
  measured->host_ = std::make_unique<hostkit::FfglHost>(measured->library_->PlugMain());
  measured->width_ = width;
  measured->height_ = height;
  measured->input_ = hostkit::HostTexture::CreateRGBA8(KeyedDisc(width, height));
  measured->output_ = hostkit::HostFramebuffer::Create(
      width, height, hostkit::HostFramebuffer::Format::kRGBA8, error);
  if (measured->output_.Fbo() == 0) {
    measured->Release();
    return nullptr;
  }
  // Both records come after the host's objects, which keeps those out of the results. The heap is
  // read last, so this list's own storage is part of the baseline.
  measured->hostTextures_ = LiveTextures();
  measured->heapBefore_ = HeapBytes();
  measured->instance_ = measured->host_->Instantiate(ffgl::Viewport{0, 0, width, height});
  if (measured->instance_ == nullptr) {
    *error = "the plug-in refused an instance";
    measured->Release();
    return nullptr;
  }
  return measured;
}

bool MeasuredInstance::Set(const std::string& name, float value) {
  const uint32_t count = host_->ParameterCount();
  for (uint32_t index = 0; index < count; ++index) {
    // A parameter without a name compares as empty; the first match wins.
    if (host_->ParameterName(index).value_or("") == name) {
      return host_->SetParameter(instance_, index, value);
    }
  }
  return false;
}

bool MeasuredInstance::Frames(int count, double step) {
  for (int frame = 0; frame < count; ++frame) {
    hostTime_ += step;
    host_->SetTime(instance_, hostTime_);
    // Bound again for each frame, so whatever the last call left bound does not matter.
    glBindFramebuffer(GL_FRAMEBUFFER, output_.Fbo());
    glViewport(0, 0, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_));
    const uint32_t result = host_->ProcessOpenGL(instance_, {input_.AsInput()}, output_.Fbo());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (result != ffgl::kSuccess) return false;
  }
  return true;
}

// Covers all allocation since the baseline, including results the caller still keeps.
long MeasuredInstance::HeapHeld() const { return HeapBytes() - heapBefore_; }

std::vector<TextureGroup> MeasuredInstance::Textures() const {
  // Reading a texture's size means binding it, so the caller's binding is saved here and put back
  // after the loop.
  GLint lastTexture = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &lastTexture);
  std::map<std::tuple<int, int, GLint>, TextureGroup> groups;
  for (uint32_t name : LiveTextures()) {
    if (std::binary_search(hostTextures_.begin(), hostTextures_.end(), name)) continue;
    glBindTexture(GL_TEXTURE_2D, name);
    GLint width = 0;
    GLint height = 0;
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    TextureGroup& group = groups[{width, height, format}];
    group.width = width;
    group.height = height;
    group.format = FormatName(format);
    group.count += 1;
    // Widened before multiplying. Only level 0 counts: 1920 x 1080 in RGBA16F adds 16,588,800
    // bytes.
    group.bytes += static_cast<long>(width) * height * BytesPerTexel(format);
  }
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(lastTexture));
  std::vector<TextureGroup> sorted;
  for (const auto& entry : groups) sorted.push_back(entry.second);
  std::sort(sorted.begin(), sorted.end(),
            [](const TextureGroup& a, const TextureGroup& b) { return a.bytes > b.bytes; });
  return sorted;
}

void MeasuredInstance::Release() {
  // Create also comes here when no instance was made, and clearing the pointer stops a second call
  // from destroying it twice.
  if (instance_ != nullptr) host_->Deinstantiate(instance_);
  instance_ = nullptr;
  output_.Release();
  input_.Release();
}

}  // namespace fxtest
