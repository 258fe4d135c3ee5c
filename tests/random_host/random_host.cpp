// A randomized host: a seeded sequence of plugMain calls on the real library,
// with every function code, valid and invalid; parameter values that are not
// numbers, infinite, denormal or huge; pictures from 1 x 1 to 4096 x 2160 in
// textures as large or larger; 0, 1 or 2 inputs; null structures and small
// integers where the ABI has a pointer; text queries with every index and
// instance kind, read as a careless host reads them (any answer taken for a
// pointer); three instance slots made and destroyed in any order; time that
// jumps; and beat information from a second thread, as an audio thread sends
// it while frames draw. After every frame no GL error may be left and the
// output must be valid premultiplied colour without NaN. The first fault
// stops the run with the seed and the call that found it.
//
// usage: fx_random_host [--seed N] [--calls N] [--large-frames N] [--plugin PATH]
#include <GL/glew.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/premultiplied_check.h"
#include "tools/hostkit/ffgl_host.h"
#include "tools/hostkit/headless_gl_context.h"
#include "tools/hostkit/host_framebuffer.h"
#include "tools/hostkit/host_texture.h"
#include "tools/hostkit/plugin_library.h"
#include "tools/hostkit/pointer_taking_host.h"

namespace {

using ffgl::FFMixed;

// Size of slots_ and the bound of each slot draw, so a drawn index is in range.
constexpr int kSlots = 3;
// Frames larger than this many pixels take seconds on a software renderer; a
// run draws only as many as --large-frames allows.
constexpr uint64_t kLargeFramePixels = 1u << 20;

struct Options {
  uint64_t seed = 1;
  long calls = 2000;
  int largeFrames = 1;
  std::string plugin = FX_PLUGIN_PATH;
};

// Options come in pairs after the program name, so a complete command line has an odd argc:
// "--seed 7" gives 3. A last option without its value leaves argc even and is refused. Text
// without digits reads as 0, which the final test refuses for --calls.
bool ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    if (name == "--seed") {
      options->seed = std::strtoull(argv[i + 1], nullptr, 10);
    } else if (name == "--calls") {
      options->calls = std::strtol(argv[i + 1], nullptr, 10);
    } else if (name == "--large-frames") {
      options->largeFrames = std::atoi(argv[i + 1]);
    } else if (name == "--plugin") {
      options->plugin = argv[i + 1];
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && options->calls > 0;
}

// The run's choices all come from this one engine, so a seed repeats a run with the same build and
// the same plug-in answers. Adding, removing or reordering a single draw changes what follows it.
class Random {
 public:
  explicit Random(uint64_t seed) : engine_(seed) {}

  // n must be at least 1, since 0 - 1 wraps round to the full 32-bit range.
  uint32_t Below(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(engine_); }
  bool Chance(double p) { return std::bernoulli_distribution(p)(engine_); }
  float Uniform(float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(engine_);
  }
  template <typename T, size_t N>
  const T& Pick(const std::array<T, N>& choices) {
    return choices[Below(static_cast<uint32_t>(N))];
  }

  float WildFloat() {
    static const std::array<float, 11> kWild = {std::numeric_limits<float>::quiet_NaN(),
                                                std::numeric_limits<float>::infinity(),
                                                -std::numeric_limits<float>::infinity(),
                                                std::numeric_limits<float>::denorm_min(),
                                                1e-40f,
                                                -0.0f,
                                                3e38f,
                                                -3e38f,
                                                0.0f,
                                                1.0f,
                                                0.5f};
    // Half the values come from the list. The other half spread over a range five wide, so about
    // four in five of those fall outside 0..1.
    return Chance(0.5) ? Pick(kWild) : Uniform(-2.0f, 3.0f);
  }
  uint32_t WildIndex(uint32_t count) {
    const std::array<uint32_t, 6> kEdges = {0,         count - 1,   count,
                                            count + 1, 0x7FFFFFFFu, 0xFFFFFFFFu};
    // With count 10 the edges are 0, 9, 10, 11 and two huge values. Two of the six are valid, so
    // about 80% of all indices are in range: 70% drawn directly and 10% from the edges.
    return Chance(0.7) ? Below(count) : Pick(kEdges);
  }
  // A side of a picture or viewport: mostly small, sometimes odd or large.
  uint32_t Side(uint32_t largest) {
    const uint32_t roll = Below(100);
    if (roll < 70) return 1 + Below(64);
    if (roll < 90) return 1 + Below(400);
    // Odd sides only: for 2160 the draw is 0..1079, giving 1..2159. The largest side itself comes
    // up in the last 3 of 100 rolls.
    if (roll < 97) return 1 + 2 * Below(largest / 2);
    return largest;
  }

 private:
  std::mt19937_64 engine_;
};

// Function codes whose input is a pointer: a host gives a valid structure or
// null, never an integer, to these.
bool TakesPointer(uint32_t code) {
  // AnyCode sends an integer to each code that is not listed here, so a code that reads a pointer
  // has to be added to this list before it goes into kCodes, or the plug-in would follow a small
  // number as an address.
  switch (code) {
    case ffgl::kSetParameter:
    case ffgl::kProcessOpenGL:
    case ffgl::kInstantiateGL:
    case ffgl::kSetTime:
    case ffgl::kResize:
    case ffgl::kGetParameterElementName:
    case ffgl::kGetParameterElementValue:
    case ffgl::kSetParameterElementValue:
    case ffgl::kSetBeatInfo:
    case ffgl::kSetHostInfo:
    case ffgl::kGetRange:
    case ffgl::kGetParameterDisplayName:
      return true;
    default:
      return false;
  }
}

// AnyCode picks each entry with equal chance, one in forty; a code that is absent here is not
// tried by it.
constexpr std::array<uint32_t, 40> kCodes = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,         18,  19,
    20, 21, 22, 23, 24, 30, 31, 33, 34, 35, 36, 37, 38, 39, 40, 41, 51, 0xFFFFFFFF, 100, 52};

class RandomHost {
 public:
  RandomHost(const Options& options, const hostkit::FfglHost& host,
             const hostkit::PointerTakingHost& textHost)
      : options_(options), host_(host), textHost_(textHost), random_(options.seed) {}

  // Runs the calls; false at the first fault, which has been printed.
  bool Run() {
    std::thread beats([this] { SendBeats(); });
    bool ok = true;
    for (call_ = 0; call_ < options_.calls && ok; ++call_) ok = Step();
    stopBeats_ = true;
    beats.join();
    if (!ok) return false;
    for (void*& slot : slots_) {
      if (slot != nullptr) host_.Deinstantiate(slot);
      slot = nullptr;
    }
    host_.Deinitialise();
    std::printf("random host: seed %" PRIu64
                ", %ld calls, %d frames drawn, %d refused, %ld beats from a second thread\n",
                options_.seed, options_.calls, framesDrawn_, framesRefused_, beatsSent_.load());
    return Check(glGetError() == GL_NO_ERROR, "a GL error after the last call");
  }

 private:
  // Returns its argument, so callers can return it directly or chain checks with &&, where the
  // second check is not evaluated after a failure.
  bool Check(bool ok, const std::string& what) {
    if (!ok) {
      std::fprintf(stderr, "random host: seed %" PRIu64 ", call %ld: %s\n", options_.seed, call_,
                   what.c_str());
    }
    return ok;
  }

  // An instance pointer as a careless host may send it: a live one, null, a
  // destroyed one or the address of something that is no instance.
  void* AnyInstance() {
    // Null, stale and foreign addresses each take one case in six. The remaining half picks a
    // slot, which may be empty and so give null as well.
    switch (random_.Below(6)) {
      case 0:
        return nullptr;
      case 1:
        return staleInstance_;
      case 2:
        return &scratch_;
      default:
        return slots_[random_.Below(kSlots)];
    }
  }

  // The second thread: beat information for the live instances, wild values
  // included, while the main thread draws. Like a real host it holds its
  // instance list's lock while it calls, so it never sends to an instance the
  // main thread is destroying; frames take no lock.
  void SendBeats() {
    Random random(options_.seed ^ 0xBEA7u);
    while (!stopBeats_) {
      {
        std::lock_guard<std::mutex> lock(instancesMutex_);
        void* instance = slots_[random.Below(kSlots)];
        if (instance != nullptr) {
          host_.SetBeatInfo(instance, random.WildFloat(), random.WildFloat());
          ++beatsSent_;
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }

  bool Step() {
    // Frames and GL set-up are the costly calls on a software renderer.
    const uint32_t roll = random_.Below(100);
    if (roll < 10) return Frame();
    if (roll < 13) return Instantiate();
    if (roll < 15) return Deinstantiate();
    if (roll < 44) return SetParameter();
    if (roll < 54) return SetTime();
    if (roll < 59) return SetBeat();
    if (roll < 64) return Resize();
    if (roll < 74) return TextQuery();
    return AnyCode();
  }

  bool Instantiate() {
    const int slot = static_cast<int>(random_.Below(kSlots));
    if (slots_[slot] != nullptr) return true;
    ffgl::Viewport viewport{0, 0, random_.Side(4096), random_.Side(2160)};
    if (random_.Chance(0.05)) viewport.width = 0;
    if (random_.Chance(0.05)) {
      return Check(host_.Call(ffgl::kInstantiateGL, ffgl::MixedFromPointer(nullptr)).UIntValue ==
                       ffgl::kFailure,
                   "instantiate without a viewport did not fail");
    }
    void* made = host_.Instantiate(viewport);
    {
      std::lock_guard<std::mutex> lock(instancesMutex_);
      slots_[slot] = made;
    }
    return Check(glGetError() == GL_NO_ERROR, "a GL error after instantiate");
  }

  bool Deinstantiate() {
    const int slot = static_cast<int>(random_.Below(kSlots));
    if (slots_[slot] == nullptr) {
      // A destroyed instance's address may since have been given to a new one.
      void* gone = IsLive(staleInstance_) ? nullptr : staleInstance_;
      return Check(!host_.Deinstantiate(random_.Chance(0.5) ? gone : nullptr),
                   "deinstantiate of no instance succeeded");
    }
    staleInstance_ = slots_[slot];
    bool done;
    {
      std::lock_guard<std::mutex> lock(instancesMutex_);
      done = host_.Deinstantiate(slots_[slot]);
      slots_[slot] = nullptr;
    }
    return Check(done, "deinstantiate of a live instance failed") &&
           Check(glGetError() == GL_NO_ERROR, "a GL error after deinstantiate");
  }

  bool SetParameter() {
    const uint32_t count = host_.ParameterCount();
    void* instance = AnyInstance();
    if (random_.Chance(0.05)) {
      return Check(
          host_.Call(ffgl::kSetParameter, ffgl::MixedFromPointer(nullptr), instance).UIntValue ==
              ffgl::kFailure,
          "set parameter without a structure did not fail");
    }
    // The answer is ignored because many of these values may rightly be refused. A GL error left
    // here stays pending until the next glGetError, so the call number then printed can be later
    // than the one that caused it.
    host_.SetParameter(instance, random_.WildIndex(count), random_.WildFloat());
    return true;
  }

  bool SetTime() {
    static const std::array<double, 6> kJumps = {std::numeric_limits<double>::quiet_NaN(),
                                                 std::numeric_limits<double>::infinity(),
                                                 -std::numeric_limits<double>::infinity(),
                                                 -3600.0,
                                                 86400.0 * 30,
                                                 1e300};
    const uint32_t roll = random_.Below(10);
    // Six in ten steps advance by one frame at 60 per second, two move by -2 to 5 seconds and two
    // send a value from kJumps.
    if (roll < 6) {
      hostTime_ += 1.0 / 60.0;
    } else if (roll < 8) {
      hostTime_ += random_.Uniform(-2.0f, 5.0f);
    } else {
      const double jump = random_.Pick(kJumps);
      // Only finite jumps may enter the running clock, since NaN or infinity would stay in it for
      // good. Half of the finite ones are sent once and forgotten. After 1e300 has been added,
      // steps of 1/60 no longer change the double, so the plug-in sees a clock that stands still.
      if (std::isfinite(jump) && random_.Chance(0.5)) hostTime_ += jump;
      host_.SetTime(AnyInstance(), jump);
      return true;
    }
    host_.SetTime(AnyInstance(), hostTime_);
    return true;
  }

  bool SetBeat() {
    host_.SetBeatInfo(AnyInstance(), random_.WildFloat(), random_.WildFloat());
    return true;
  }

  bool Resize() {
    if (random_.Chance(0.1)) {
      // Neither this answer nor the one below is checked; what a resize breaks shows in a later GL
      // or picture check.
      host_.Call(ffgl::kResize, ffgl::MixedFromPointer(nullptr), AnyInstance());
      return true;
    }
    host_.Resize(AnyInstance(), ffgl::Viewport{0, 0, random_.Side(4096), random_.Side(2160)});
    return true;
  }

  // Any code at all, with an input the code could take: a zeroed structure
  // or null for the codes that read a pointer, any integer for the others.
  // Now and then a small integer where the code reads a pointer, as a
  // careless host passes an index or a float's bits: it must fail.
  bool AnyCode() {
    const uint32_t code = random_.Pick(kCodes);
    // Instances are made only where the run keeps track of them.
    if (code == ffgl::kInstantiateGL) return Instantiate();
    FFMixed input = ffgl::MixedFromPointer(nullptr);
    bool smallIntegerPointer = false;
    if (TakesPointer(code)) {
      scratch_.fill(0);
      const uint32_t kind = random_.Below(10);
      if (kind < 6) input = ffgl::MixedFromPointer(scratch_.data());
      if (kind >= 8) {
        input.UIntValue = random_.Chance(0.5) ? 1 + random_.Below(40) : 1 + random_.Below(0xFFFF);
        smallIntegerPointer = true;
      }
    } else {
      input.UIntValue = random_.WildIndex(40);
    }
    void* instance = AnyInstance();
    const bool alive = instance != nullptr && IsLive(instance);
    uint32_t result;
    if (code == ffgl::kDeinstantiateGL) {
      std::lock_guard<std::mutex> lock(instancesMutex_);
      result = host_.Call(code, input, instance).UIntValue;
      if (alive && result == ffgl::kSuccess) Forget(instance);
    } else {
      result = host_.Call(code, input, instance).UIntValue;
    }
    // The host's information is stored by no one and read by no one.
    if (smallIntegerPointer && code != ffgl::kSetHostInfo &&
        !Check(result == ffgl::kFailure, "code " + std::to_string(code) + " with the integer " +
                                             std::to_string(input.UIntValue) +
                                             " for its pointer did not fail")) {
      return false;
    }
    // Codes that need an instance fail without a live one.
    const bool needsInstance = code == ffgl::kProcessOpenGL || code == ffgl::kDeinstantiateGL ||
                               code == ffgl::kSetParameter || code == ffgl::kGetParameter ||
                               code == ffgl::kSetTime || code == ffgl::kResize ||
                               code == ffgl::kSetBeatInfo;
    if (needsInstance && !alive) {
      if (!Check(result == ffgl::kFailure,
                 "code " + std::to_string(code) + " succeeded without a live instance")) {
        return false;
      }
    }
    return Check(glGetError() == GL_NO_ERROR, "a GL error after code " + std::to_string(code));
  }

  // A text query of any kind, any index and any instance, its answer taken
  // for a pointer: a text wherever the thing asked for exists, the failure
  // code wherever it does not.
  bool TextQuery() {
    const uint32_t count = host_.ParameterCount();
    const uint32_t index = random_.WildIndex(count);
    void* instance = AnyInstance();
    const bool indexExists = index < count;
    hostkit::PointerTakingHost::Answer answer;
    bool exists = true;
    std::string what;
    switch (random_.Below(6)) {
      case 0:
        what = "the short name";
        answer = textHost_.Text(ffgl::kGetPluginShortName, ffgl::MixedFromUInt(0), instance);
        break;
      case 1:
        what = "the description";
        answer = textHost_.Description();
        break;
      case 2:
        what = "the name of parameter " + std::to_string(index);
        answer = textHost_.Text(ffgl::kGetParameterName, ffgl::MixedFromUInt(index), instance);
        exists = indexExists;
        break;
      case 3:
        what = "the display name of parameter " + std::to_string(index);
        answer = textHost_.DisplayName(index);
        exists = indexExists;
        break;
      case 4:
        what = "the value of parameter " + std::to_string(index);
        answer = textHost_.Text(ffgl::kGetParameterDisplay, ffgl::MixedFromUInt(index), instance);
        // Without an instance the defaults answer.
        exists = indexExists && (instance == nullptr || IsLive(instance));
        break;
      default: {
        const uint32_t elements = indexExists ? host_.ParameterElementCount(index) : 0;
        ffgl::ElementQuery query{index, random_.WildIndex(std::max(elements, 1u))};
        what = "element " + std::to_string(query.ElementNumber) + " of parameter " +
               std::to_string(index);
        answer = textHost_.Text(ffgl::kGetParameterElementName, ffgl::MixedFromPointer(&query));
        exists = query.ElementNumber < elements;
        break;
      }
    }
    if (exists) return Check(answer.text.has_value(), what + " answered no text");
    return Check(answer.low == ffgl::kFailure, what + " does not exist but did not fail");
  }

  // A live instance when there is one, else null.
  void* AnyLiveInstance() {
    // Gathered first so that each live instance has the same chance, whichever slots are empty.
    std::vector<void*> live;
    for (void* slot : slots_) {
      if (slot != nullptr) live.push_back(slot);
    }
    return live.empty() ? nullptr : live[random_.Below(static_cast<uint32_t>(live.size()))];
  }

  // Compares addresses only. Null counts as live while a slot is empty, so a caller that may hold
  // null has to test for it first, as AnyCode does.
  bool IsLive(void* instance) const {
    for (void* slot : slots_) {
      if (slot == instance) return true;
    }
    return false;
  }
  void Forget(void* instance) {
    for (void*& slot : slots_) {
      if (slot == instance) slot = nullptr;
    }
    staleInstance_ = instance;
  }

  // A float pipeline's input, RGBA16F or RGBA32F: wild channels here and
  // there and, now and then, a rectangle of NaN or an infinity of either sign
  // in every channel, as a broken effect earlier in the chain leaves it.
  hostkit::HostTexture MakeFloatInput(uint32_t width, uint32_t height, uint32_t allocatedWidth,
                                      uint32_t allocatedHeight) {
    hostkit::FloatImage picture(width, height);
    for (float& channel : picture.rgba)
      channel = random_.Chance(0.01) ? random_.WildFloat() : random_.Uniform(0, 1);
    if (random_.Chance(0.3)) {
      static const std::array<float, 3> kNonFinite = {std::numeric_limits<float>::quiet_NaN(),
                                                      std::numeric_limits<float>::infinity(),
                                                      -std::numeric_limits<float>::infinity()};
      const float bad = random_.Pick(kNonFinite);
      const uint32_t left = random_.Below(width), bottom = random_.Below(height);
      const uint32_t right = std::min(width, left + 1 + random_.Below(64));
      const uint32_t top = std::min(height, bottom + 1 + random_.Below(64));
      for (uint32_t y = bottom; y < top; ++y) {
        for (uint32_t x = left; x < right; ++x) std::fill_n(picture.Pixel(x, y), 4, bad);
      }
    }
    return random_.Chance(0.5)
               ? hostkit::HostTexture::CreateRGBAHalf(picture, allocatedWidth, allocatedHeight)
               : hostkit::HostTexture::CreateRGBAFloat(picture, allocatedWidth, allocatedHeight);
  }

  hostkit::HostTexture MakeInput(uint32_t width, uint32_t height) {
    // Textures larger than the picture, now and then.
    const uint32_t allocatedWidth = random_.Chance(0.3) ? width + random_.Below(64) : width;
    const uint32_t allocatedHeight = random_.Chance(0.3) ? height + random_.Below(64) : height;
    if (random_.Chance(0.2)) return MakeFloatInput(width, height, allocatedWidth, allocatedHeight);
    hostkit::Image picture(width, height);
    for (uint8_t& channel : picture.rgba) channel = static_cast<uint8_t>(random_.Below(256));
    return hostkit::HostTexture::CreateRGBA8(picture, allocatedWidth, allocatedHeight);
  }

  bool Frame() {
    // Nine in ten frames ask for a live instance, so that most can draw; the others may get a
    // null, stale or foreign address.
    void* instance = random_.Chance(0.9) ? AnyLiveInstance() : AnyInstance();
    uint32_t width = random_.Side(4096);
    uint32_t height = random_.Side(2160);
    // The limit is 1,048,576 pixels: 1024 x 1024 still passes, 1920 x 1080 counts as large. Once
    // the allowance is used up, the size is drawn again as at most 300 x 300.
    if (static_cast<uint64_t>(width) * height > kLargeFramePixels) {
      if (largeFramesLeft_ == 0) {
        width = 1 + random_.Below(300);
        height = 1 + random_.Below(300);
      } else {
        --largeFramesLeft_;
      }
    }
    std::string error;
    // A float target keeps NaN and values outside 0..1 for CheckPicture to find; an 8-bit one
    // would clamp them.
    hostkit::HostFramebuffer output = hostkit::HostFramebuffer::Create(
        width, height, hostkit::HostFramebuffer::Format::kRGBA32F, &error);
    if (!Check(output.Fbo() != 0, "the host framebuffer: " + error)) return false;
    // Itself valid premultiplied, no colour being above the alpha of 0.5, so pixels the plug-in
    // leaves untouched pass the check.
    output.Clear(0.25f, 0.5f, 0.0f, 0.5f);

    // Pictures as large as the frame's only in the few large frames.
    const bool large = static_cast<uint64_t>(width) * height > kLargeFramePixels;
    // A 4096 x 64 frame is not large, so its inputs are cut to 1024 wide and differ from the
    // output in size.
    const uint32_t largestInput = large ? 4096 : 1024;
    const uint32_t inputCount = random_.Below(3);
    std::vector<hostkit::HostTexture> textures;
    for (uint32_t i = 0; i < inputCount; ++i) {
      const uint32_t inputWidth = random_.Chance(0.5) ? width : random_.Side(4096);
      const uint32_t inputHeight = random_.Chance(0.5) ? height : random_.Side(2160);
      textures.push_back(
          MakeInput(std::min(inputWidth, largestInput), std::min(inputHeight, largestInput)));
    }
    std::vector<ffgl::TextureStruct> structs;
    for (const hostkit::HostTexture& texture : textures) {
      const hostkit::InputTexture input = texture.AsInput();
      structs.push_back(
          {input.width, input.height, input.allocatedWidth, input.allocatedHeight, input.handle});
    }
    // Addresses are taken only once structs is complete, because a push_back may move its
    // elements.
    std::vector<ffgl::TextureStruct*> pointers;
    for (ffgl::TextureStruct& s : structs) pointers.push_back(&s);
    if (!pointers.empty() && random_.Chance(0.05)) pointers[0] = nullptr;
    ffgl::ProcessOpenGLStruct frame{inputCount, pointers.empty() ? nullptr : pointers.data(),
                                    output.Fbo()};
    // The count stays as it was, so the plug-in can be told of one or two inputs and find no
    // array, or a null first entry.
    if (random_.Chance(0.05)) frame.inputTextures = nullptr;

    glBindFramebuffer(GL_FRAMEBUFFER, output.Fbo());
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    const bool nullFrame = random_.Chance(0.03);
    const uint32_t result =
        host_
            .Call(ffgl::kProcessOpenGL, ffgl::MixedFromPointer(nullFrame ? nullptr : &frame),
                  instance)
            .UIntValue;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Read before the picture is read back and the objects are released, so that errors from those
    // calls are not blamed on the frame.
    const GLenum glError = glGetError();
    bool ok = Check(glError == GL_NO_ERROR, "GL error " + std::to_string(glError) +
                                                " left by a frame of " + std::to_string(width) +
                                                " x " + std::to_string(height));
    (result == ffgl::kSuccess ? framesDrawn_ : framesRefused_) += 1;
    // A refused frame is only counted: its output may hold anything, and refusal is a fair answer
    // to a null structure or a missing input.
    if (ok && result == ffgl::kSuccess) ok = CheckPicture(output.ReadFloat());
    // Reached after a failed check too, so the host's objects are released either way.
    output.Release();
    for (hostkit::HostTexture& texture : textures) texture.Release();
    return ok;
  }

  bool CheckPicture(const hostkit::FloatImage& picture) {
    // The slack is absolute: at alpha 0.5 a colour of 0.5000005 passes and 0.500002 does not.
    const std::string invalid = fxtest::FirstInvalidPremultiplied(picture, 1e-6f);
    return Check(invalid.empty(), invalid);
  }

  const Options& options_;
  const hostkit::FfglHost& host_;
  const hostkit::PointerTakingHost& textHost_;
  Random random_;
  // The host's lock on its instance list, held by whoever changes the slots
  // and by the beat thread while it calls.
  std::mutex instancesMutex_;
  std::atomic<bool> stopBeats_{false};
  std::atomic<long> beatsSent_{0};
  long call_ = 0;
  // Null marks an empty slot; a non-null entry is an instance this run still has to destroy.
  std::array<void*, kSlots> slots_ = {};
  void* staleInstance_ = nullptr;
  // Serves both as the structure AnyCode sends and as an address that is no instance.
  std::array<uint8_t, 256> scratch_ = {};
  double hostTime_ = 100.0;
  // Initialised from options_, which therefore has to be declared above it.
  int largeFramesLeft_ = options_.largeFrames;
  int framesDrawn_ = 0;
  int framesRefused_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    std::fprintf(stderr, "usage: %s [--seed N] [--calls N] [--large-frames N] [--plugin PATH]\n",
                 argv[0]);
    return 2;
  }
  std::string error;
  std::unique_ptr<hostkit::HeadlessGLContext> context = hostkit::HeadlessGLContext::Create(&error);
  if (!context) {
    std::fprintf(stderr, "random host: no GL context: %s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<hostkit::PluginLibrary> library =
      hostkit::PluginLibrary::Open(options.plugin, &error);
  if (!library) {
    std::fprintf(stderr, "random host: %s\n", error.c_str());
    return 1;
  }
  const hostkit::FfglHost host(library->PlugMain());
  const hostkit::PointerTakingHost textHost(library->PlugMain());
  RandomHost randomHost(options, host, textHost);
  return randomHost.Run() ? 0 : 1;
}
