/*
 * Plays the host for the smoke plug-in and measures what comes back. SmokeHost opens the plug-in
 * library and keeps instances that each draw into a float framebuffer of their own, while all of
 * them read one shared input texture. RenderSequence ties this together: for each frame it draws a
 * striped figure, uploads it, and has each running instance take its time, draw and be read back.
 * The remaining functions judge such pictures pixel by pixel or by their centroid. Positions are
 * in picture heights with y upwards, although rows are stored from the top.
 */
#include "tests/gl/ruzudazerevo_host_support.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

#include "tests/gl/picture_check.h"

namespace smoke_host {
namespace {

constexpr float kStripePeriod = 0.05f;  // picture heights

// The body is half-open, so an edge lying exactly on a pixel centre counts on the left and bottom
// sides only.
bool InsideFigure(float x, float y, const Figure& figure) {
  if (x >= figure.left && x < figure.left + kBodyWidth && y >= figure.bottom &&
      y < figure.bottom + kBodyHeight) {
    return true;
  }
  const float headX = figure.left + 0.5f * kBodyWidth;
  // The centre is 0.9 radii above the body, so the head dips a tenth of its radius into it and no
  // gap opens between the two.
  const float headY = figure.bottom + kBodyHeight + 0.9f * kHeadRadius;
  return std::hypot(x - headX, y - headY) < kHeadRadius;
}

}  // namespace

hostkit::Image FigurePicture(uint32_t width, uint32_t height, const Figure& figure) {
  hostkit::Image picture(width, height);
  // Both axes are divided by the height, which keeps the figure's proportions at any aspect; x
  // therefore runs up to width / height, not to 1.
  const float unit = static_cast<float>(height);
  for (uint32_t row = 0; row < height; ++row) {
    // Measured at the pixel's centre and flipped: with 180 rows, row 0 lies at y = 1 - 0.5 / 180 =
    // 0.997.
    const float y = 1.0f - (static_cast<float>(row) + 0.5f) / unit;
    for (uint32_t column = 0; column < width; ++column) {
      const float x = (static_cast<float>(column) + 0.5f) / unit;
      if (!InsideFigure(x, y, figure)) continue;
      // Diagonal stripes fixed to the figure, so that moving it changes the
      // luma under it.
      const float phase =
          (x - figure.left + y - figure.bottom + figure.stripeShift) / kStripePeriod;
      // Subtracting the floor keeps the fraction in [0, 1) for negative phases too. An offset of
      // 0.06 gives phase 1.2, fraction 0.2 and a dark stripe; 0.08 gives 1.6, fraction 0.6 and a
      // light one.
      const float grey = phase - std::floor(phase) < 0.5f ? kDarkStripe : kLightStripe;
      const auto level = static_cast<uint8_t>(std::lround(grey * 255.0f));
      uint8_t* pixel = picture.Pixel(column, row);
      pixel[0] = pixel[1] = pixel[2] = level;
      pixel[3] = 255;
    }
  }
  return picture;
}

SmokeHost::SmokeHost() {
  std::string error;
  // If the library does not open, the test is marked failed and host_ stays null. The methods that
  // talk to the plug-in use host_ unchecked, so callers ask Ready() first, as RenderSequence does.
  library_ = hostkit::PluginLibrary::Open(FX_PLUGIN_PATH, &error);
  if (library_ == nullptr) {
    ADD_FAILURE() << error;
    return;
  }
  // The host calls into the library through this entry point, so the library has to stay loaded
  // for as long as host_ is used.
  host_ = std::make_unique<hostkit::FfglHost>(library_->PlugMain());
}

// The first parameter of that name wins, and -1 means there is none. A name the plug-in does not
// deliver is treated as empty.
int SmokeHost::ParameterIndex(const std::string& name) const {
  const uint32_t count = host_->ParameterCount();
  for (uint32_t index = 0; index < count; ++index) {
    if (host_->ParameterName(index).value_or("") == name) return static_cast<int>(index);
  }
  return -1;
}

std::vector<ParameterEnds> SmokeHost::AllParameterEnds() const {
  std::vector<ParameterEnds> all;
  const uint32_t count = host_->ParameterCount();
  for (uint32_t index = 0; index < count; ++index) {
    ParameterEnds ends;
    ends.name = host_->ParameterName(index).value_or("");
    if (host_->ParameterType(index).value_or(0) == ffgl::kTypeOption) {
      // An option's value is the index of its element, so four elements end at 3; low keeps its
      // default.
      ends.high = static_cast<float>(host_->ParameterElementCount(index)) - 1.0f;
    } else {
      const auto range = host_->ParameterRangeOf(index);
      // A missing range fails the test, but the entry is still added with default ends, so
      // positions in the result go on matching parameter indices.
      EXPECT_TRUE(range.has_value()) << ends.name;
      if (range.has_value()) {
        ends.low = range->min;
        ends.high = range->max;
      }
    }
    all.push_back(ends);
  }
  return all;
}

// Returns the index by which the other methods address the instance, valid until Release empties
// the list, or -1 if the plug-in refused.
int SmokeHost::AddInstance(const std::vector<Setting>& settings) {
  Instance instance;
  instance.handle = host_->Instantiate(ffgl::Viewport{0, 0, kWidth, kHeight});
  if (instance.handle == nullptr) {
    ADD_FAILURE() << "the plug-in refused an instance";
    return -1;
  }
  std::string error;
  instance.output = hostkit::HostFramebuffer::Create(
      kWidth, kHeight, hostkit::HostFramebuffer::Format::kRGBA32F, &error);
  EXPECT_NE(instance.output.Fbo(), 0u) << error;
  // Stored before the settings are applied, because SetParameter finds the handle through
  // instances_. It is stored even when the framebuffer failed, so that Release still hands the
  // plug-in its instance back.
  instances_.push_back(std::move(instance));
  const int added = static_cast<int>(instances_.size()) - 1;
  for (const Setting& setting : settings) {
    EXPECT_TRUE(SetParameter(added, setting.first, setting.second)) << setting.first;
  }
  return added;
}

bool SmokeHost::SetParameter(int instance, const std::string& name, float value) {
  const int index = ParameterIndex(name);
  EXPECT_GE(index, 0) << "no parameter " << name;
  // The index check comes first and stops the call: cast to uint32_t, -1 would become a huge
  // parameter number.
  return index >= 0 && host_->SetParameter(instances_.at(static_cast<size_t>(instance)).handle,
                                           static_cast<uint32_t>(index), value);
}

void SmokeHost::SetInput(const hostkit::Image& picture) {
  // An id of 0 means no texture yet, or one already released; later pictures are written into the
  // existing texture.
  if (input_.Id() == 0) {
    input_ = hostkit::HostTexture::CreateRGBA8(picture);
  } else {
    input_.Update(picture);
  }
}

// Tells only the plug-in. The framebuffer and the GL viewport in Draw stay at kWidth x kHeight, so
// a test can announce a size that differs from the target.
bool SmokeHost::AnnounceViewport(int index, const ffgl::Viewport& viewport) {
  return host_->Resize(instances_.at(static_cast<size_t>(index)).handle, viewport);
}

bool SmokeHost::SetTime(int index, double hostTime) {
  return host_->SetTime(instances_.at(static_cast<size_t>(index)).handle, hostTime);
}

// Hands the plug-in's status back unchecked, so a test can also examine a frame that is meant to
// fail; Render is the variant that insists on success.
uint32_t SmokeHost::Draw(int index) {
  Instance& instance = instances_.at(static_cast<size_t>(index));
  // An opaque colour the plug-in must cover everywhere.
  instance.output.Clear(1.0f, 0.0f, 1.0f, 1.0f);
  // A host binds its framebuffer and viewport before it asks for a frame.
  glBindFramebuffer(GL_FRAMEBUFFER, instance.output.Fbo());
  glViewport(0, 0, static_cast<GLsizei>(kWidth), static_cast<GLsizei>(kHeight));
  const uint32_t result =
      host_->ProcessOpenGL(instance.handle, {input_.AsInput()}, instance.output.Fbo());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return result;
}

void SmokeHost::SetInputTexture(hostkit::HostTexture texture) {
  // The old texture is released explicitly before its handle is overwritten; from here on the host
  // owns the new one and releases it in Release.
  input_.Release();
  input_ = std::move(texture);
}

// Creates nothing itself, so SetInput or SetInputTexture must have supplied a texture before.
void SmokeHost::UpdateInput(const hostkit::FloatImage& picture) { input_.Update(picture); }

hostkit::FloatImage SmokeHost::Picture(int index) const {
  return instances_.at(static_cast<size_t>(index)).output.ReadFloat();
}

// The time has to arrive before the draw that uses it, and the read-back has to follow it. A
// failed step marks the test but still returns whatever the framebuffer holds.
hostkit::FloatImage SmokeHost::Render(int index, double hostTime) {
  EXPECT_TRUE(SetTime(index, hostTime));
  EXPECT_EQ(Draw(index), ffgl::kSuccess);
  return Picture(index);
}

// Each instance goes back to the plug-in before its framebuffer is released. Clearing the list
// makes a second call harmless for the instances and ends the validity of all earlier indices.
void SmokeHost::Release() {
  for (Instance& instance : instances_) {
    if (host_ != nullptr) {
      EXPECT_TRUE(host_->Deinstantiate(instance.handle));
    }
    instance.output.Release();
  }
  instances_.clear();
  input_.Release();
}

Sequence RenderSequence(const std::vector<Track>& tracks, double startTime,
                        const std::function<Figure(int frame)>& figureAt, double frameInterval) {
  Sequence sequence;
  // Sized before anything can fail, so a caller may index pictures by track even after an early
  // return; the track's list is then empty.
  sequence.pictures.resize(tracks.size());
  SmokeHost host;
  if (!host.Ready()) return sequence;
  std::vector<int> instances;
  int frames = 0;
  for (const Track& track : tracks) {
    instances.push_back(host.AddInstance(track.settings));
    frames = std::max(frames, track.frames);
  }
  // One refused instance cancels the rendering for all tracks, but the ones that were created
  // still reach Release below.
  if (std::find(instances.begin(), instances.end(), -1) == instances.end()) {
    for (int frame = 0; frame < frames; ++frame) {
      sequence.inputs.push_back(FigurePicture(kWidth, kHeight, figureAt(frame)));
      host.SetInput(sequence.inputs.back());
      for (size_t track = 0; track < tracks.size(); ++track) {
        // A shorter track stops while the others go on: tracks of 10 and 30 frames give 30 inputs,
        // with 10 and 30 pictures.
        if (frame >= tracks[track].frames) continue;
        // The time is computed from the frame number, not summed up, so rounding does not
        // accumulate: start 1.0 and interval 0.5 put frame 4 at 3.0.
        sequence.pictures[track].push_back(
            host.Render(instances[track], startTime + frame * frameInterval));
      }
    }
  }
  host.Release();
  return sequence;
}

// Taken from straight channels, so thin coverage does not make a colour look greyer; the figure's
// grey stripes give 0.
float Chroma(const float* pixel) {
  const float r = fxtest::StraightChannel(pixel, 0);
  const float g = fxtest::StraightChannel(pixel, 1);
  const float b = fxtest::StraightChannel(pixel, 2);
  return std::max({r, g, b}) - std::min({r, g, b});
}

// The alpha floor keeps out pixels so faint that dividing by alpha would blow rounding up into
// colour. The chroma floor keeps out the outline, whose (1, 0.97, 0.95) has a chroma of only 0.05.
bool IsPuff(const float* pixel) { return pixel[3] >= 0.02f && Chroma(pixel) >= 0.1f; }

int CountPuffs(const hostkit::FloatImage& picture) {
  int count = 0;
  for (size_t i = 0; i < picture.rgba.size(); i += 4) count += IsPuff(&picture.rgba[i]) ? 1 : 0;
  return count;
}

// Marks pixels that have a different alpha within a square of reach pixels around them. If alpha
// changes between columns 9 and 10, a reach of 2 marks columns 8 to 11; a reach of 0 marks
// nothing.
std::vector<bool> EdgeBand(const hostkit::Image& picture, int reach) {
  const int width = static_cast<int>(picture.width);
  const int height = static_cast<int>(picture.height);
  std::vector<bool> band(static_cast<size_t>(width) * height, false);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t alpha = picture.Pixel(x, y)[3];
      // The break below leaves only the inner loop; testing the mark here ends the outer one as
      // well.
      for (int dy = -reach; dy <= reach && !band[y * width + x]; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
          // Clamping repeats the border pixels outwards, so the picture's own border never counts
          // as an edge.
          const int nx = std::clamp(x + dx, 0, width - 1);
          const int ny = std::clamp(y + dy, 0, height - 1);
          if (picture.Pixel(nx, ny)[3] != alpha) {
            band[y * width + x] = true;
            break;
          }
        }
      }
    }
  }
  return band;
}

float DimmedChannel(const hostkit::Image& input, size_t pixel, size_t channel, float keep) {
  const float value = static_cast<float>(input.rgba[pixel * 4 + channel]) / 255.0f;
  // Dimming scales both the straight colour and the alpha by keep, so a premultiplied channel
  // takes the factor twice. With keep 0.7, an opaque 0.5 grey becomes alpha 0.7 and colour 0.245.
  return channel == 3 ? keep * value : keep * keep * value;
}

bool IsDimmedInputUnderLine(const hostkit::FloatImage& picture, const hostkit::Image& input,
                            size_t pixel, float keep, float tolerance) {
  // The line's colour, laid over the picture with `over` at coverage c.
  constexpr float kLine[3] = {1.0f, 0.97f, 0.95f};
  const float* p = &picture.rgba[pixel * 4];
  const float underAlpha = DimmedChannel(input, pixel, 3, keep);
  // With keep below 1 the dimmed input is never opaque, so the coverage
  // follows from alpha alone.
  if (underAlpha >= 1.0f) return false;
  // Solves alpha = c + (1 - c) * underAlpha for c. Over an underAlpha of 0.7, a measured 0.85
  // gives c = 0.15 / 0.3 = 0.5, and a 0.245 red must then read 0.5 x 1 + 0.5 x 0.245 = 0.6225.
  const float coverage = (p[3] - underAlpha) / (1.0f - underAlpha);
  if (coverage < -tolerance || coverage > 1.0f + tolerance) return false;
  // A coverage a little outside the range is tolerated, but it is clamped so that the colour is
  // not extrapolated beyond line and picture.
  const float c = std::clamp(coverage, 0.0f, 1.0f);
  for (size_t channel = 0; channel < 3; ++channel) {
    const float expected =
        c * kLine[channel] + (1.0f - c) * DimmedChannel(input, pixel, channel, keep);
    if (std::fabs(p[channel] - expected) > tolerance) return false;
  }
  return true;
}

int CountOtherThanDimmedInputAndLine(const hostkit::FloatImage& picture,
                                     const hostkit::Image& input, float keep, float tolerance) {
  int count = 0;
  for (size_t pixel = 0; pixel < size_t{picture.width} * picture.height; ++pixel) {
    count += IsDimmedInputUnderLine(picture, input, pixel, keep, tolerance) ? 0 : 1;
  }
  return count;
}

hostkit::FloatImage DimmedInput(const hostkit::Image& input, float keep) {
  hostkit::FloatImage dimmed(input.width, input.height);
  for (size_t pixel = 0; pixel < size_t{input.width} * input.height; ++pixel) {
    for (size_t channel = 0; channel < 4; ++channel) {
      dimmed.rgba[pixel * 4 + channel] = DimmedChannel(input, pixel, channel, keep);
    }
  }
  return dimmed;
}

// Copies the picture's own pixels into the masked places of expected, so a later comparison finds
// no difference there. The mask has one entry per pixel, row by row as EdgeBand builds it, and
// expected must be at least as large as the picture.
hostkit::FloatImage Except(hostkit::FloatImage expected, const hostkit::FloatImage& picture,
                           const std::vector<bool>& mask) {
  for (size_t pixel = 0; pixel < mask.size() && pixel * 4 < picture.rgba.size(); ++pixel) {
    if (!mask[pixel]) continue;
    std::copy_n(&picture.rgba[pixel * 4], 4, &expected.rgba[pixel * 4]);
  }
  return expected;
}

// Returns the first offender row by row as text, or an empty string if each pixel is finite and
// premultiplied.
std::string FirstInvalidPixel(const hostkit::FloatImage& picture) {
  // Float rounding of colour x alpha may put a channel a hair above alpha.
  constexpr float kSlack = 1e-5f;
  for (uint32_t y = 0; y < picture.height; ++y) {
    for (uint32_t x = 0; x < picture.width; ++x) {
      const float* p = picture.Pixel(x, y);
      const bool finite =
          std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]) && std::isfinite(p[3]);
      // Only the upper end has slack; even a slightly negative alpha is reported.
      const bool alphaInRange = p[3] >= 0.0f && p[3] <= 1.0f + kSlack;
      bool colourInRange = true;
      for (int c = 0; c < 3; ++c) colourInRange &= p[c] >= -kSlack && p[c] <= p[3] + kSlack;
      if (!finite || !alphaInRange || !colourInRange) {
        std::ostringstream text;
        text << "pixel (" << x << ", " << y << ") = (" << p[0] << ", " << p[1] << ", " << p[2]
             << ", " << p[3] << ")";
        return text.str();
      }
    }
  }
  return "";
}

namespace {

template <typename Picture, typename Alpha>
Centroid CentroidOf(const Picture& picture, Alpha alphaAt) {
  Centroid centroid;
  // The height serves both axes, as in FigurePicture, so a centroid can be compared directly with
  // a figure's position.
  const double unit = picture.height;
  for (uint32_t y = 0; y < picture.height; ++y) {
    for (uint32_t x = 0; x < picture.width; ++x) {
      const double alpha = alphaAt(picture.Pixel(x, y));
      centroid.weight += alpha;
      centroid.x += alpha * (x + 0.5) / unit;
      centroid.y += alpha * (1.0 - (y + 0.5) / unit);
    }
  }
  // A fully transparent picture has weight 0; skipping the division leaves the sums as they are
  // instead of producing NaN, so callers should look at the weight first.
  if (centroid.weight > 0.0) {
    centroid.x /= centroid.weight;
    centroid.y /= centroid.weight;
  }
  return centroid;
}

}  // namespace

Centroid AlphaCentroid(const hostkit::FloatImage& picture) {
  return CentroidOf(picture, [](const float* p) { return static_cast<double>(p[3]); });
}

Centroid AlphaCentroid(const hostkit::Image& picture) {
  // Scaled to 0..1 so that weights from byte and float pictures are comparable: a byte of 255
  // weighs the same as a float alpha of 1.
  return CentroidOf(picture, [](const uint8_t* p) { return p[3] / 255.0; });
}

}  // namespace smoke_host
