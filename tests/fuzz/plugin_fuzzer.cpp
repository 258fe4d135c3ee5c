// A coverage-guided fuzzer on plugMain: libFuzzer's bytes become a sequence of
// host calls on the plug-in's own code (linked in, instrumented) in a headless
// EGL context. Every function code; instances live, destroyed ("stale") and
// bogus; parameter values of every class (NaN, infinities, denormals, huge);
// viewports and pictures of odd sizes in textures larger than the picture;
// time that jumps; several instances; host GL state set before frames; small
// integers where the ABI has a pointer, which must fail; text queries of
// every kind read as a host that takes any answer for a pointer, which must
// be texts wherever the thing asked for exists. After
// every call no GL error may be left and the host's state must be unchanged;
// after every drawn frame the output must be valid premultiplied colour. A
// fault aborts, so libFuzzer keeps the input.
//
// Input: a list of operations, each an opcode byte and the bytes it reads; a
// short input reads zeros for what is missing. tools/fuzz.sh builds and runs it.
#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "sdk/ffgl_abi.h"
#include "tests/premultiplied_check.h"
#include "tools/hostkit/ffgl_host.h"
#include "tools/hostkit/headless_gl_context.h"
#include "tools/hostkit/host_framebuffer.h"
#include "tools/hostkit/host_texture.h"
#include "tools/hostkit/pointer_taking_host.h"

extern "C" ffgl::FFMixed plugMain(uint32_t functionCode, ffgl::FFMixed inputValue,
                                  void* instanceId);

namespace {

constexpr int kSlots = 3;
constexpr int kMaxOperations = 48;
constexpr int kMaxFrames = 6;  // frames cost the most on a software renderer
constexpr uint32_t kLargestSide = 300;

class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint32_t Word() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | Byte();
    return value;
  }
  uint32_t Side() { return 1 + (Byte() | (Byte() & 1u) << 8) % kLargestSide; }
  // A float of any class: the wild ones by name, else any bit pattern.
  float AnyFloat() {
    static constexpr float kWild[] = {std::numeric_limits<float>::quiet_NaN(),
                                      std::numeric_limits<float>::infinity(),
                                      -std::numeric_limits<float>::infinity(),
                                      std::numeric_limits<float>::denorm_min(),
                                      -1e-40f,
                                      -0.0f,
                                      3e38f,
                                      -3e38f,
                                      0.0f,
                                      1.0f,
                                      0.5f,
                                      11.0f};
    const uint8_t kind = Byte();
    if (kind < 96) return kWild[kind % (sizeof kWild / sizeof kWild[0])];
    if (kind < 200) return static_cast<float>(Byte()) / 100.0f;
    const uint32_t bits = Word();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

[[noreturn]] void Fault(const std::string& what) {
  std::fprintf(stderr, "plugin fuzzer: %s\n", what.c_str());
  std::abort();
}

// The host state a plug-in must hand back, read as one list of integers.
std::vector<GLint> HostState() {
  std::vector<GLint> state;
  const auto read = [&state](GLenum name, int count) {
    GLint values[4] = {};
    glGetIntegerv(name, values);
    state.insert(state.end(), values, values + count);
  };
  for (GLenum name :
       {GL_CURRENT_PROGRAM, GL_ACTIVE_TEXTURE, GL_ARRAY_BUFFER_BINDING, GL_VERTEX_ARRAY_BINDING,
        GL_DRAW_FRAMEBUFFER_BINDING, GL_READ_FRAMEBUFFER_BINDING, GL_PIXEL_PACK_BUFFER_BINDING,
        GL_PIXEL_UNPACK_BUFFER_BINDING, GL_PACK_ALIGNMENT, GL_UNPACK_ALIGNMENT,
        GL_BLEND_EQUATION_RGB, GL_BLEND_EQUATION_ALPHA, GL_BLEND_SRC_RGB, GL_BLEND_DST_RGB,
        GL_BLEND_SRC_ALPHA, GL_BLEND_DST_ALPHA})
    read(name, 1);
  read(GL_VIEWPORT, 4);
  read(GL_SCISSOR_BOX, 4);
  read(GL_POLYGON_MODE, 2);
  GLboolean mask[4] = {};
  glGetBooleanv(GL_COLOR_WRITEMASK, mask);
  state.insert(state.end(), mask, mask + 4);
  for (GLenum name : {GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_SCISSOR_TEST,
                      GL_PRIMITIVE_RESTART, GL_RASTERIZER_DISCARD, GL_COLOR_LOGIC_OP})
    state.push_back(glIsEnabled(name));
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  for (GLuint unit = 0; unit < 16; ++unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    read(GL_TEXTURE_BINDING_2D, 1);
    read(GL_SAMPLER_BINDING, 1);
  }
  glActiveTexture(static_cast<GLenum>(active));
  return state;
}

// The process's GL context, the host's own objects and one resident instance
// that keeps the program cache warm (so each input does not pay for
// compiling), made once.
struct World {
  std::unique_ptr<hostkit::HeadlessGLContext> context;
  std::unique_ptr<hostkit::FfglHost> host;
  std::unique_ptr<hostkit::PointerTakingHost> textHost;
  void* resident = nullptr;
  GLuint hostTexture = 0;
  GLuint hostSampler = 0;
  GLuint hostBuffer = 0;
};

// One frame of the resident with debris on, so it holds the debris programs
// too: an input that switches debris on then finds them in the cache.
void WarmDebrisPrograms(const hostkit::FfglHost& host, void* resident) {
  std::string error;
  hostkit::HostFramebuffer output =
      hostkit::HostFramebuffer::Create(64, 36, hostkit::HostFramebuffer::Format::kRGBA8, &error);
  hostkit::HostTexture input = hostkit::HostTexture::CreateRGBA8(hostkit::Image(64, 36));
  constexpr uint32_t kDebris = 12;
  constexpr uint32_t kMaterial = 15;
  host.SetParameter(resident, kDebris, 1.0f);
  host.SetParameter(resident, kMaterial, 7.0f);  // "Gas Fire"
  glBindFramebuffer(GL_FRAMEBUFFER, output.Fbo());
  glViewport(0, 0, 64, 36);
  if (host.ProcessOpenGL(resident, {input.AsInput()}, output.Fbo()) != ffgl::kSuccess)
    Fault("the resident's frame with debris was refused: " + error);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  output.Release();
  input.Release();
}

World& TheWorld() {
  static World* world = [] {
    auto* made = new World();
    std::string error;
    made->context = hostkit::HeadlessGLContext::Create(&error);
    if (!made->context) Fault("no GL context: " + error);
    made->host = std::make_unique<hostkit::FfglHost>(&plugMain);
    made->textHost = std::make_unique<hostkit::PointerTakingHost>(&plugMain);
    made->resident = made->host->Instantiate(ffgl::Viewport{0, 0, 64, 36});
    if (made->resident == nullptr) Fault("the resident instance was refused");
    WarmDebrisPrograms(*made->host, made->resident);
    glGenTextures(1, &made->hostTexture);
    glGenSamplers(1, &made->hostSampler);
    glGenBuffers(1, &made->hostBuffer);
    return made;
  }();
  return *world;
}

class Session {
 public:
  explicit Session(Bytes bytes)
      : bytes_(bytes), world_(TheWorld()), host_(*world_.host), textHost_(*world_.textHost) {}

  void Run() {
    for (int op = 0; op < kMaxOperations && !bytes_.Empty(); ++op) Step();
    for (void*& slot : slots_) {
      if (slot != nullptr && !host_.Deinstantiate(slot)) Fault("deinstantiate of a live instance");
      slot = nullptr;
    }
    CheckNoGLError("the end");
  }

 private:
  void CheckNoGLError(const std::string& after) {
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) Fault("GL error " + std::to_string(error) + " after " + after);
  }

  void* AnyInstance() {
    switch (bytes_.Byte() % 6) {
      case 0:
        return nullptr;
      case 1:
        return stale_;
      case 2:
        return &bogus_;
      default:
        return slots_[bytes_.Byte() % kSlots];
    }
  }
  bool IsLive(void* instance) const {
    for (void* slot : slots_) {
      if (slot != nullptr && slot == instance) return true;
    }
    return false;
  }

  void Step() {
    // Whatever the call, the host's state comes back and no error is left.
    const std::vector<GLint> before = HostState();
    const uint8_t op = bytes_.Byte();
    switch (op % 10) {
      case 0:
        Instantiate();
        break;
      case 1:
        Deinstantiate();
        break;
      case 2:
      case 3:
        host_.SetParameter(AnyInstance(), bytes_.Byte() % 26, bytes_.AnyFloat());
        break;
      case 4:
        SetTime();
        break;
      case 5:
        host_.SetBeatInfo(AnyInstance(), bytes_.AnyFloat(), bytes_.AnyFloat());
        break;
      case 6:
        host_.Resize(AnyInstance(),
                     ffgl::Viewport{bytes_.Byte(), bytes_.Byte(),
                                    bytes_.Byte() % 3 ? bytes_.Side() : 0, bytes_.Side()});
        break;
      case 7:
        if (bytes_.Byte() & 1) {
          AnyCode();
        } else {
          TextQuery();
        }
        break;
      default:
        Frame();
        return;  // checks the state itself, around its own set-up
    }
    CheckNoGLError("operation " + std::to_string(op % 10));
    if (HostState() != before) Fault("host state changed by operation " + std::to_string(op % 10));
  }

  void Instantiate() {
    const int slot = bytes_.Byte() % kSlots;
    if (slots_[slot] != nullptr) return;
    slots_[slot] = host_.Instantiate(ffgl::Viewport{0, 0, bytes_.Side(), bytes_.Side()});
  }

  void Deinstantiate() {
    const int slot = bytes_.Byte() % kSlots;
    if (slots_[slot] == nullptr) {
      void* gone = IsLive(stale_) ? nullptr : stale_;
      if (host_.Deinstantiate(bytes_.Byte() & 1 ? gone : nullptr))
        Fault("deinstantiate of no instance succeeded");
      return;
    }
    if (!host_.Deinstantiate(slots_[slot])) Fault("deinstantiate of a live instance failed");
    stale_ = slots_[slot];
    slots_[slot] = nullptr;
  }

  void SetTime() {
    static constexpr double kJumps[] = {std::numeric_limits<double>::quiet_NaN(),
                                        std::numeric_limits<double>::infinity(),
                                        -std::numeric_limits<double>::infinity(),
                                        -3600.0,
                                        4095.99,
                                        1e300,
                                        1.0 / 60.0,
                                        1.0 / 60.0};
    const uint8_t kind = bytes_.Byte();
    hostTime_ += kind < 128 ? 1.0 / 60.0 : kJumps[kind % 8];
    host_.SetTime(AnyInstance(), hostTime_);
    if (!std::isfinite(hostTime_)) hostTime_ = 100.0;
  }

  static bool ReadsPointer(uint32_t code) {
    return code == ffgl::kSetParameter || code == ffgl::kProcessOpenGL || code == ffgl::kSetTime ||
           code == ffgl::kResize || code == ffgl::kGetParameterElementName ||
           code == ffgl::kGetParameterElementValue || code == ffgl::kSetParameterElementValue ||
           code == ffgl::kSetBeatInfo || code == ffgl::kSetHostInfo || code == ffgl::kGetRange ||
           code == ffgl::kGetParameterDisplayName;
  }

  // Any code with an input of any kind: a zeroed structure, null, an integer,
  // or a small integer (an index, a float's bits) where the code reads a
  // pointer, which must fail: no platform maps the lowest 64 KiB.
  void AnyCode() {
    uint32_t code = bytes_.Byte();
    if (code == ffgl::kInstantiateGL || code == ffgl::kDeinstantiateGL) code = ffgl::kGetInfo;
    std::array<uint8_t, 256> scratch = {};
    ffgl::FFMixed input = ffgl::MixedFromPointer(nullptr);
    const uint8_t kind = bytes_.Byte() % 4;
    if (kind == 1) input = ffgl::MixedFromPointer(scratch.data());
    if (kind == 2) input.UIntValue = bytes_.Word();
    if (kind == 3) input.UIntValue = 1 + (bytes_.Word() & 0xFFFEu);
    // A large integer where the code reads a pointer is a host's fault no
    // plug-in can catch; those get a structure or null.
    if (kind == 2 && ReadsPointer(code)) input = ffgl::MixedFromPointer(nullptr);
    const uint32_t result = host_.Call(code, input, AnyInstance()).UIntValue;
    // The host's information is stored by no one and read by no one.
    if (kind == 3 && ReadsPointer(code) && code != ffgl::kSetHostInfo && result != ffgl::kFailure) {
      Fault("code " + std::to_string(code) + " with the integer " +
            std::to_string(input.UIntValue) + " for its pointer did not fail");
    }
  }

  // A text query of any kind, index and instance, its answer taken for a
  // pointer: a text wherever the thing asked for exists, the failure code
  // wherever it does not.
  void TextQuery() {
    const uint32_t count = host_.ParameterCount();
    const uint8_t kind = bytes_.Byte();
    const uint32_t index = kind & 0x80 ? bytes_.Word() : bytes_.Byte() % (count + 2);
    void* instance = AnyInstance();
    const bool indexExists = index < count;
    hostkit::PointerTakingHost::Answer answer;
    bool exists = indexExists;
    std::string what = " of parameter " + std::to_string(index);
    switch (kind % 5) {
      case 0:
        what = "the short name";
        answer = textHost_.Text(ffgl::kGetPluginShortName, ffgl::MixedFromUInt(0), instance);
        exists = true;
        break;
      case 1:
        what = "the name" + what;
        answer = textHost_.Text(ffgl::kGetParameterName, ffgl::MixedFromUInt(index), instance);
        break;
      case 2:
        what = "the display name" + what;
        answer = textHost_.DisplayName(index);
        break;
      case 3:
        // Without an instance the defaults answer.
        what = "the value" + what;
        answer = textHost_.Text(ffgl::kGetParameterDisplay, ffgl::MixedFromUInt(index), instance);
        exists =
            indexExists && (instance == nullptr || IsLive(instance) || instance == world_.resident);
        break;
      default: {
        const uint32_t elements = indexExists ? host_.ParameterElementCount(index) : 0;
        ffgl::ElementQuery query{index, bytes_.Byte() % (elements + 2)};
        what = "element " + std::to_string(query.ElementNumber) + what;
        answer = textHost_.Text(ffgl::kGetParameterElementName, ffgl::MixedFromPointer(&query));
        exists = query.ElementNumber < elements;
        break;
      }
    }
    if (exists && !answer.text) Fault(what + " answered no text");
    if (!exists && answer.low != ffgl::kFailure) Fault(what + " does not exist but did not fail");
  }

  // Host state a host may leave on between its own draws.
  void SetHostHabits() {
    const uint8_t habits = bytes_.Byte();
    if (habits & 1) glScissor(bytes_.Byte(), bytes_.Byte(), bytes_.Byte(), bytes_.Byte());
    if (habits & 2) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ONE, GL_SRC_ALPHA);
    }
    if (habits & 4) glEnable(GL_SCISSOR_TEST);
    if (habits & 8) glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    if (habits & 16) {
      glActiveTexture(GL_TEXTURE0 + bytes_.Byte() % 16);
      glBindTexture(GL_TEXTURE_2D, world_.hostTexture);
      glBindSampler(bytes_.Byte() % 16, world_.hostSampler);
    }
    if (habits & 32) glBindBuffer(GL_PIXEL_UNPACK_BUFFER, world_.hostBuffer);
    if (habits & 64) glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
    if (habits & 128) glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  }

  static void ResetHostHabits() {
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glDisable(GL_SCISSOR_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    for (GLuint unit = 0; unit < 16; ++unit) {
      glActiveTexture(GL_TEXTURE0 + unit);
      glBindTexture(GL_TEXTURE_2D, 0);
      glBindSampler(unit, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  }

  // A float pipeline's input, RGBA16F or RGBA32F by `fill`: a float of any
  // class here and there and, by the next bytes, a rectangle of one of them
  // (NaN and the infinities among the likeliest) in every channel.
  hostkit::HostTexture MakeFloatInput(uint32_t width, uint32_t height, uint32_t allocatedWidth,
                                      uint32_t allocatedHeight, uint8_t fill) {
    hostkit::FloatImage picture(width, height);
    for (size_t i = 0; i < picture.rgba.size(); ++i)
      picture.rgba[i] = i % 97 == 0 ? bytes_.AnyFloat() : static_cast<float>(i % 7) / 6.0f;
    if (fill & 4) {
      const float bad = bytes_.AnyFloat();
      const uint32_t left = bytes_.Side() % width, bottom = bytes_.Side() % height;
      const uint32_t right = std::min(width, left + 1 + bytes_.Byte() % 64);
      const uint32_t top = std::min(height, bottom + 1 + bytes_.Byte() % 64);
      for (uint32_t y = bottom; y < top; ++y) {
        for (uint32_t x = left; x < right; ++x) std::fill_n(picture.Pixel(x, y), 4, bad);
      }
    }
    return fill & 2
               ? hostkit::HostTexture::CreateRGBAHalf(picture, allocatedWidth, allocatedHeight)
               : hostkit::HostTexture::CreateRGBAFloat(picture, allocatedWidth, allocatedHeight);
  }

  hostkit::HostTexture MakeInput() {
    const uint32_t width = bytes_.Side();
    const uint32_t height = bytes_.Side();
    // Textures larger than the picture, by odd amounts.
    const uint32_t allocatedWidth = width + bytes_.Byte() % 64;
    const uint32_t allocatedHeight = height + bytes_.Byte() % 64;
    const uint8_t fill = bytes_.Byte();
    if (fill & 1) return MakeFloatInput(width, height, allocatedWidth, allocatedHeight, fill);
    hostkit::Image picture(width, height);
    for (size_t i = 0; i < picture.rgba.size(); ++i)
      picture.rgba[i] = static_cast<uint8_t>(i * fill + (i >> 9));
    return hostkit::HostTexture::CreateRGBA8(picture, allocatedWidth, allocatedHeight);
  }

  void Frame() {
    if (frames_++ >= kMaxFrames) return;
    void* instance = AnyInstance();
    const uint32_t width = bytes_.Side();
    const uint32_t height = bytes_.Side();
    std::string error;
    hostkit::HostFramebuffer output = hostkit::HostFramebuffer::Create(
        width, height, hostkit::HostFramebuffer::Format::kRGBA32F, &error);
    if (output.Fbo() == 0) Fault("the host framebuffer: " + error);
    output.Clear(0.25f, 0.5f, 0.0f, 0.5f);
    const uint32_t inputCount = bytes_.Byte() % 3;
    std::vector<hostkit::HostTexture> textures;
    for (uint32_t i = 0; i < inputCount; ++i) textures.push_back(MakeInput());
    std::vector<ffgl::TextureStruct> structs;
    for (const hostkit::HostTexture& texture : textures) {
      const hostkit::InputTexture in = texture.AsInput();
      structs.push_back({in.width, in.height, in.allocatedWidth, in.allocatedHeight, in.handle});
    }
    std::vector<ffgl::TextureStruct*> pointers;
    for (ffgl::TextureStruct& s : structs) pointers.push_back(&s);
    const uint8_t faults = bytes_.Byte();
    if (!pointers.empty() && faults % 17 == 1) pointers[0] = nullptr;
    ffgl::ProcessOpenGLStruct frame{inputCount, pointers.empty() ? nullptr : pointers.data(),
                                    output.Fbo()};
    if (faults % 19 == 2) frame.inputTextures = nullptr;

    glBindFramebuffer(GL_FRAMEBUFFER, output.Fbo());
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    SetHostHabits();
    const std::vector<GLint> before = HostState();
    const uint32_t result =
        host_
            .Call(ffgl::kProcessOpenGL, ffgl::MixedFromPointer(faults % 23 == 3 ? nullptr : &frame),
                  instance)
            .UIntValue;
    CheckNoGLError("a frame of " + std::to_string(width) + " x " + std::to_string(height));
    if (HostState() != before) Fault("host state changed by a frame");
    if (result == ffgl::kSuccess && !IsLive(instance) && instance != world_.resident)
      Fault("a frame of no instance succeeded");
    ResetHostHabits();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (result == ffgl::kSuccess) {
      const std::string invalid = fxtest::FirstInvalidPremultiplied(output.ReadFloat(), 1e-6f);
      if (!invalid.empty()) Fault(invalid);
    }
    output.Release();
    for (hostkit::HostTexture& texture : textures) texture.Release();
    CheckNoGLError("reading the frame back");
  }

  Bytes bytes_;
  World& world_;
  const hostkit::FfglHost& host_;
  const hostkit::PointerTakingHost& textHost_;
  std::array<void*, kSlots> slots_ = {};
  void* stale_ = nullptr;
  std::array<uint8_t, 64> bogus_ = {};
  double hostTime_ = 100.0;
  int frames_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Session(Bytes(data, size)).Run();
  return 0;
}
