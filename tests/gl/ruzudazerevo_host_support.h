// What the smoke effect's host-level tests share: a synthetic keyed figure,
// the real plug-in library driven frame by frame like a host at 60 frames per
// second, and measurements on the premultiplied float pictures it draws.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/gl/picture_check.h"
#include "tools/hostkit/ffgl_host.h"
#include "tools/hostkit/host_framebuffer.h"
#include "tools/hostkit/host_texture.h"
#include "tools/hostkit/image.h"
#include "tools/hostkit/plugin_library.h"

namespace smoke_host {

// Small outputs keep a frame cheap on llvmpipe; the fields are 480 wide anyway.
constexpr uint32_t kWidth = 160;
constexpr uint32_t kHeight = 90;
constexpr double kFrameInterval = 1.0 / 60.0;

// Grey levels of the figure's stripes: grey, so that any colour in the output
// comes from the smoke's palette.
constexpr float kDarkStripe = 64.0f / 255.0f;
constexpr float kLightStripe = 217.0f / 255.0f;

// The figure's place, in picture heights (x from the left edge, y up): a body
// with a round head, alpha 1 inside and 0 outside.
struct Figure {
  float left = 0.3f;    // the body's left edge
  float bottom = 0.1f;  // the body's lower edge
  // Shift of the diagonal stripes against the figure; stripes that move with
  // the figure keep it at 0, stripes that flow through a standing outline change it.
  float stripeShift = 0.0f;
};
constexpr float kBodyWidth = 0.22f;
constexpr float kBodyHeight = 0.36f;
constexpr float kHeadRadius = 0.07f;

// The figure as a straight-alpha picture (equal to its premultiplied form:
// alpha is 0 or 1), top row first.
hostkit::Image FigurePicture(uint32_t width, uint32_t height, const Figure& figure);

// A parameter value by host name, as a host would set it.
using Setting = std::pair<std::string, float>;

struct ParameterEnds {
  std::string name;
  float low = 0.0f;
  float high = 0.0f;
};

// The real plug-in library, one input texture and any number of instances,
// each with its own float framebuffer (an RGBA8 one would hide NaN).
class SmokeHost {
 public:
  // Records a test failure when the library or a GL object cannot be made.
  SmokeHost();
  ~SmokeHost() = default;  // no GL call: call Release() with the context current
  SmokeHost(const SmokeHost&) = delete;
  SmokeHost& operator=(const SmokeHost&) = delete;

  bool Ready() const { return host_ != nullptr; }

  // Returns the index of the new instance, or -1 when the plug-in refused it.
  int AddInstance(const std::vector<Setting>& settings);
  // Sets a parameter by name between frames, as a host does.
  bool SetParameter(int instance, const std::string& name, float value);
  // Host index of a parameter name; -1 when the plug-in has none.
  int ParameterIndex(const std::string& name) const;
  // Every parameter with the two ends of its range (an option's first and
  // last element), as the host is told them.
  std::vector<ParameterEnds> AllParameterEnds() const;

  void SetInput(const hostkit::Image& picture);
  // Replaces the input with a texture the caller made (the host owns it).
  void SetInputTexture(hostkit::HostTexture texture);
  // Replaces the picture of the input texture, whatever its format; float
  // values reach a float texture as they are, NaN and infinity included.
  void UpdateInput(const hostkit::FloatImage& picture);
  uint32_t InputTextureId() const { return input_.Id(); }
  // Tells the plug-in a new viewport (the resize call); Draw keeps drawing
  // at kWidth x kHeight, as a host that announces one size and draws another.
  bool AnnounceViewport(int instance, const ffgl::Viewport& viewport);
  // The plug-in's answer to the host time.
  bool SetTime(int instance, double hostTime);
  // Binds the instance's framebuffer and viewport and asks for a frame;
  // returns the plug-in's result code.
  uint32_t Draw(int instance);
  // The instance's framebuffer, top row first.
  hostkit::FloatImage Picture(int instance) const;
  // Sends the host time and draws, expecting success; returns the picture.
  hostkit::FloatImage Render(int instance, double hostTime);

  // Deinstantiates every instance and releases the host's GL objects.
  void Release();

 private:
  struct Instance {
    void* handle = nullptr;
    hostkit::HostFramebuffer output;
  };

  std::unique_ptr<hostkit::PluginLibrary> library_;
  std::unique_ptr<hostkit::FfglHost> host_;
  hostkit::HostTexture input_;
  std::vector<Instance> instances_;
};

// Instances driven together over one moving input, as one host drives
// several: each frame the input is updated, then every instance whose track is
// still running renders it at the same host time, frameInterval after the last.
struct Track {
  std::vector<Setting> settings;
  int frames = 0;  // rendered from the first frame on
};
struct Sequence {
  std::vector<hostkit::Image> inputs;                      // per frame
  std::vector<std::vector<hostkit::FloatImage>> pictures;  // per track, per frame
};
Sequence RenderSequence(const std::vector<Track>& tracks, double startTime,
                        const std::function<Figure(int frame)>& figureAt,
                        double frameInterval = kFrameInterval);

// Measurements on premultiplied float pictures, top row first.

// The straight colour's spread between its largest and smallest channel; 0
// for the grey figure, the near-white line and transparent black.
float Chroma(const float* pixel);
// A puff: coverage that is clearly coloured by the palette.
bool IsPuff(const float* pixel);
int CountPuffs(const hostkit::FloatImage& picture);

// Pixels within `reach` pixels of a change of the picture's alpha: the band
// where the outline may be drawn.
std::vector<bool> EdgeBand(const hostkit::Image& picture, int reach);

// Channel c of input pixel p as the smoke lays it under everything: its
// straight colour dimmed by `keep` and its coverage thinned by `keep`, so the
// premultiplied colour falls with keep squared.
float DimmedChannel(const hostkit::Image& input, size_t pixel, size_t channel, float keep);

// Whether picture pixel p is the dimmed input pixel with, at most, the
// silhouette's light line laid over it at some coverage, within `tolerance`;
// `keep` must be below 1.
bool IsDimmedInputUnderLine(const hostkit::FloatImage& picture, const hostkit::Image& input,
                            size_t pixel, float keep, float tolerance);
// The pixels that are not.
int CountOtherThanDimmedInputAndLine(const hostkit::FloatImage& picture,
                                     const hostkit::Image& input, float keep, float tolerance);

// The input as the effect shows it where it draws nothing else: dimmed by
// `keep`, as a picture to compare with.
hostkit::FloatImage DimmedInput(const hostkit::Image& input, float keep);
// `expected` with `picture`'s own pixels where `mask` is true, so that a
// comparison of the two leaves those pixels out.
hostkit::FloatImage Except(hostkit::FloatImage expected, const hostkit::FloatImage& picture,
                           const std::vector<bool>& mask);

// Describes the first pixel that is not valid premultiplied colour (a NaN or
// infinity, alpha outside 0..1, a colour channel below 0 or above alpha);
// empty when every pixel is valid.
std::string FirstInvalidPixel(const hostkit::FloatImage& picture);

// Alpha-weighted centroid in picture heights (x from the left edge, y up);
// `weight` is the summed alpha.
struct Centroid {
  double weight = 0.0;
  double x = 0.0;
  double y = 0.0;
};
Centroid AlphaCentroid(const hostkit::FloatImage& picture);
Centroid AlphaCentroid(const hostkit::Image& picture);

}  // namespace smoke_host
