// What the tests of the analysis fields and the input stabiliser share: a
// small effect on FXBase that reads back, the way an effect can, what the
// frame's first groups produced, and a host that drives it frame by frame.
#pragma once

#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "framework/fx_base.h"
#include "tools/hostkit/host_framebuffer.h"
#include "tools/hostkit/host_texture.h"
#include "tools/hostkit/image.h"

namespace fxtest {

using Rgba = std::array<float, 4>;

// A texture read back as floats, row 0 at the bottom as GL stores it.
struct TexturePicture {
  int width = 0;
  int height = 0;
  std::vector<float> rgba;

  bool IsEmpty() const { return width == 0 || height == 0; }
  float At(int x, int y, int channel) const { return rgba[(size_t(y) * width + x) * 4 + channel]; }
  // The texel under a uv position.
  float AtUV(float u, float v, int channel) const;
  // Smallest and largest value of one channel over the whole picture.
  float Min(int channel) const;
  float Max(int channel) const;
};

TexturePicture ReadTexture(GLuint texture);

// An 8-bit picture described bottom row first, in premultiplied colour:
// colourAt(x, y) gives the texel at column x, row y from the bottom.
hostkit::Image MakePicture(int width, int height, const std::function<Rgba(int, int)>& colourAt);
hostkit::Image UniformPicture(int width, int height, Rgba colour);

// Whether the effect brings its own Motion_Sens and Motion_Decay (like the
// smoke: motion field, no reveal) or lets the framework add them (motion
// field and motion reveal). Neither effect mentions the body velocity or the
// spring, so both have generic inertia.
enum class MotionParams { kFramework, kOwn };

class ProbeEffect final : public FXBase {
 public:
  explicit ProbeEffect(MotionParams motionParams);

  // What the fields group left for the effect, read back in OnFieldsReady.
  struct FieldsSeen {
    TexturePicture mask;
    TexturePicture motion;   // empty without a motion field
    TexturePicture physics;  // rg body velocity, ba spring displacement
    TexturePicture inertia;  // empty without an inertia field
    TexturePicture input;    // the picture every later pass reads
    GLuint inputTexture = 0;
    GLuint hostInputTexture = 0;
    float frameInterval = 0.0f;
  };
  // What the main pass was given, seen in OnBeforeMainDraw.
  struct MainInputsSeen {
    GLuint revealTexture = 0;  // on unit 6; 0 when nothing was bound
    TexturePicture reveal;
    GLuint inertiaTexture = 0;  // on unit 15
    float inertiaPre = -1.0f;   // fxInertiaPre
  };

  const FieldsSeen& SeenFields() const { return fields_; }
  const MainInputsSeen& SeenMainInputs() const { return main_; }
  const fields::AnalysisFields& Analysis() const { return Fields(); }
  bool SetParam(std::string_view name, float value);

  void OnFieldsReady() override;
  void OnBeforeMainDraw() override;

 private:
  FieldsSeen fields_;
  MainInputsSeen main_;
};

// Drives one effect on FXBase like a host: GL set-up at a viewport, an input
// texture, host time and one frame call at a time, with the host's
// framebuffer (RGBA32F, so values above 1 and exact fractions survive) bound
// and its viewport set.
class ProbeHost {
 public:
  ProbeHost(std::unique_ptr<FXBase> effect, int viewportWidth, int viewportHeight);
  ProbeHost(MotionParams motionParams, int viewportWidth, int viewportHeight)
      : ProbeHost(std::make_unique<ProbeEffect>(motionParams), viewportWidth, viewportHeight) {}
  ~ProbeHost();
  ProbeHost(const ProbeHost&) = delete;
  ProbeHost& operator=(const ProbeHost&) = delete;

  // False (with a test failure recorded) when there is no context or the GL
  // set-up failed.
  bool Ready() const { return ready_; }
  ProbeEffect& Effect() { return EffectAs<ProbeEffect>(); }
  template <typename EffectType>
  EffectType& EffectAs() {
    return dynamic_cast<EffectType&>(*effect_);
  }
  const hostkit::HostFramebuffer& Output() const { return framebuffer_; }

  // One frame with this picture at this host time. The picture fills the
  // texture's origin; a larger allocated size leaves a border filled with
  // borderColour.
  uint32_t Frame(const hostkit::Image& picture, double hostTime, int allocatedWidth = 0,
                 int allocatedHeight = 0, Rgba borderColour = {0, 0, 0, 0});
  // The host's resize call, with a host framebuffer of the new size.
  void Resize(int viewportWidth, int viewportHeight);
  // GL teardown and set-up again on the same effect object.
  bool SetUpAgain();

 private:
  void MakeFramebuffer(int width, int height);
  void UploadInput(const hostkit::Image& picture, int allocatedWidth, int allocatedHeight,
                   Rgba borderColour);

  std::unique_ptr<FXBase> effect_;
  hostkit::HostFramebuffer framebuffer_;
  GLuint input_ = 0;
  int inputWidth_ = 0, inputHeight_ = 0, allocatedWidth_ = 0, allocatedHeight_ = 0;
  bool ready_ = false;
};

}  // namespace fxtest
