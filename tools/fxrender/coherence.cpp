#include "tools/fxrender/coherence.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "tools/fxrender/frame_loop.h"

namespace fxrender {
namespace {

constexpr uint32_t kWidth = 480;
constexpr uint32_t kHeight = 270;
// The frames measured: those between 1/3 s and 2/3 s of the scene, once the
// figure moves and its smoke has been born.
constexpr double kFirstSecond = 1.0 / 3.0;
constexpr double kLastSecond = 2.0 / 3.0;
constexpr double kRates[] = {30.0, 60.0, 120.0};
// The smoke's extent is measured later, once generations born while the
// figure walks carry their puffs.
constexpr double kExtentRate = 30.0;
constexpr double kExtentFirstSecond = 1.5;
constexpr double kExtentLastSecond = 3.0;
constexpr float kInertias[] = {0.0f, 1.0f};

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

std::vector<ParameterSetting> WithSetting(std::vector<ParameterSetting> settings,
                                          const std::string& name, const std::string& value) {
  settings.push_back({name, value});
  return settings;
}

// The output alpha of every frame, 0 .. 1, at the given frame rate.
bool RenderAlphas(const Options& options, const std::vector<ParameterSetting>& settings, double fps,
                  uint32_t frames, std::vector<std::vector<float>>* alphas, std::string* error) {
  std::unique_ptr<FrameSource> source = OpenFrameSource(
      "", options.width.value_or(kWidth), options.height.value_or(kHeight), fps, error);
  if (!source) return false;
  const std::string path = ChoosePluginPath(options.pluginPath, error);
  std::unique_ptr<PluginSession> session;
  if (!path.empty()) session = PluginSession::Open(path, error);
  if (!session) return false;
  std::optional<std::vector<ParameterValue>> values =
      ResolveValues(session->Parameters(), settings, error);
  HostStage stage;
  bool done =
      values.has_value() && stage.Open(source->Width(), source->Height(), session.get(), error);
  for (uint32_t frame = 0; done && frame < frames; ++frame) {
    hostkit::Image picture;
    const double seconds = frame / fps;
    done = source->Frame(frame, seconds, &picture, error);
    if (!done) break;
    stage.LoadInput(picture);
    session->SendFrameState(*values, seconds, options.bpm);
    done = stage.DrawPlugin(error);
    if (!done) break;
    const hostkit::Image output = stage.ReadOutput();
    std::vector<float> alpha(size_t{output.width} * output.height);
    for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = output.rgba[i * 4 + 3] / 255.0f;
    alphas->push_back(std::move(alpha));
  }
  stage.Close();
  session->Close();
  return done;
}

// The smoke of a frame: its alpha above the same frame without smoke.
std::vector<float> SmokeOf(const std::vector<float>& withSmoke, const std::vector<float>& without) {
  std::vector<float> smoke(withSmoke.size());
  for (size_t i = 0; i < smoke.size(); ++i) smoke[i] = std::max(0.0f, withSmoke[i] - without[i]);
  return smoke;
}

struct Extent {
  double area = 0.0;
  double spread = 0.0;
};

Extent ExtentOf(const std::vector<float>& smoke, uint32_t width, uint32_t height) {
  double weight = 0.0, sumX = 0.0, sumY = 0.0, sumXX = 0.0, sumYY = 0.0;
  size_t covered = 0;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const double w = smoke[size_t{y} * width + x];
      if (w > 0.02) ++covered;
      const double px = (x + 0.5) / height;
      const double py = (y + 0.5) / height;
      weight += w;
      sumX += w * px;
      sumY += w * py;
      sumXX += w * px * px;
      sumYY += w * py * py;
    }
  }
  Extent extent;
  extent.area = static_cast<double>(covered) / (static_cast<double>(width) * height);
  if (weight > 0.0) {
    const double mx = sumX / weight, my = sumY / weight;
    extent.spread = std::sqrt(std::max(0.0, sumXX / weight - mx * mx + sumYY / weight - my * my));
  }
  return extent;
}

}  // namespace

double SmokeOverlap(const std::vector<float>& a, const std::vector<float>& b) {
  double common = 0.0;
  double either = 0.0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    common += std::min(a[i], b[i]);
    either += std::max(a[i], b[i]);
  }
  return either > 0.0 ? common / either : 1.0;
}

bool MeasureCoherence(const Options& options, std::vector<CoherenceRow>* rows, std::string* error) {
  // The plug-in reads it once, when it first advances its clock in this process.
  if (std::getenv("FX_DEMO_CLOCK") == nullptr) {
#if defined(_WIN32)
    _putenv_s("FX_DEMO_CLOCK", "1");
#else
    setenv("FX_DEMO_CLOCK", "1", 1);
#endif
  }
  for (const double fps : kRates) {
    const uint32_t first = static_cast<uint32_t>(std::lround(kFirstSecond * fps));
    const uint32_t last = static_cast<uint32_t>(std::lround(kLastSecond * fps));
    const uint32_t apart = static_cast<uint32_t>(std::lround(fps / 30.0));
    const uint32_t extentFirst = static_cast<uint32_t>(std::lround(kExtentFirstSecond * fps));
    const uint32_t extentLast = static_cast<uint32_t>(std::lround(kExtentLastSecond * fps));
    const bool withExtent = fps == kExtentRate;
    const uint32_t frames = withExtent ? extentLast + 1 : last + apart + 1;
    std::vector<std::vector<float>> plain;
    if (!RenderAlphas(options, WithSetting(options.settings, "Amount", "0"), fps, frames, &plain,
                      error)) {
      return false;
    }
    for (const float inertia : kInertias) {
      std::vector<std::vector<float>> alphas;
      if (!RenderAlphas(options, WithSetting(options.settings, "Inertia", std::to_string(inertia)),
                        fps, frames, &alphas, error)) {
        return false;
      }
      std::vector<double> next;
      std::vector<double> thirtieth;
      for (uint32_t frame = first; frame <= last; ++frame) {
        const std::vector<float> smoke = SmokeOf(alphas[frame], plain[frame]);
        next.push_back(SmokeOverlap(smoke, SmokeOf(alphas[frame + 1], plain[frame + 1])));
        thirtieth.push_back(
            SmokeOverlap(smoke, SmokeOf(alphas[frame + apart], plain[frame + apart])));
      }
      CoherenceRow row{fps, inertia, Median(next), Median(thirtieth)};
      if (withExtent) {
        const uint32_t width = options.width.value_or(kWidth);
        const uint32_t height = options.height.value_or(kHeight);
        row.area = row.spread = 0.0;
        for (uint32_t frame = extentFirst; frame <= extentLast; ++frame) {
          const Extent extent = ExtentOf(SmokeOf(alphas[frame], plain[frame]), width, height);
          row.area += extent.area / (extentLast - extentFirst + 1);
          row.spread += extent.spread / (extentLast - extentFirst + 1);
        }
      }
      rows->push_back(row);
    }
  }
  return true;
}

void PrintCoherence(const std::vector<CoherenceRow>& rows, uint32_t width, uint32_t height,
                    std::FILE* out) {
  std::fprintf(out,
               "Smoke kept from frame to frame: the built-in scene at %ux%u under FX_DEMO_CLOCK,\n"
               "median overlap of frames between %.2f s and %.2f s (1 = the same smoke)\n",
               width, height, kFirstSecond, kLastSecond);
  std::fprintf(out, "%6s %8s %12s %14s\n", "fps", "Inertia", "next frame", "1/30 s apart");
  for (const CoherenceRow& row : rows) {
    std::fprintf(out, "%6.0f %8.1f %12.3f %14.3f\n", row.fps, row.inertia, row.nextFrame,
                 row.thirtieth);
  }
  std::fprintf(out,
               "The smoke's extent at %.0f fps, mean over %.1f s to %.1f s: the share of the "
               "picture it covers\n(above 0.02) and its spread (standard deviation of its "
               "position, picture heights)\n",
               kExtentRate, kExtentFirstSecond, kExtentLastSecond);
  std::fprintf(out, "%8s %8s %8s\n", "Inertia", "area", "spread");
  for (const CoherenceRow& row : rows) {
    if (row.area < 0.0) continue;
    std::fprintf(out, "%8.1f %8.3f %8.3f\n", row.inertia, row.area, row.spread);
  }
}

}  // namespace fxrender
