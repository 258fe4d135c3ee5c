/*
 * Renders the built-in scene through the plug-in and reduces its output alpha to figures for how
 * steady and how large the smoke is. For each frame rate, MeasureCoherence renders one baseline
 * with Amount 0, then one run per Inertia, and subtracts the baseline pixel by pixel. The smoke
 * frames stay in memory, indexed by frame number, so the window figures can look ahead to later
 * frames. PrintCoherence lays the rows out in three tables, taking its late window from the same
 * LateWindow as the measurement.
 */
#include "tools/fxrender/coherence.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "tools/fxrender/frame_loop.h"

namespace fxrender {
namespace {

constexpr uint32_t kWidth = 480;
constexpr uint32_t kHeight = 270;
// The windows of the scene whose frames are measured: 1/3 s to 2/3 s, once
// the figure moves and its smoke has been born; and by default 2 s to 2.5 s,
// once every generation on screen was born while the figure walked (before, a
// generation's birth velocity may still be the standing start's).
constexpr Window kEarly{1.0 / 3.0, 2.0 / 3.0};
constexpr Window kDefaultLate{2.0, 2.5};
// Smoke above this is plainly there, below the other plainly not.
constexpr float kSeen = 0.2f;
constexpr float kUnseen = 0.02f;
constexpr double kBlinkSeconds = 0.05;
// MeasureCoherence tests these for exact equality with kExtentRate, so 30.0 has to stay in the
// list for the extent to be measured at all.
constexpr double kRates[] = {30.0, 60.0, 120.0};
// The smoke's extent is measured later, once generations born while the
// figure walks carry their puffs.
constexpr double kExtentRate = 30.0;
constexpr double kExtentFirstSecond = 1.5;
constexpr double kExtentLastSecond = 3.0;
constexpr float kInertias[] = {0.0f, 1.0f};

// Sorts its own copy. An even count averages the middle pair, so 4, 1, 3, 2 gives 2.5; an empty
// list gives 0.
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
  // The empty path selects the built-in scene. Every call opens its own source, session and stage.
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
  // Without resolved values the stage is not opened and the loop does not run, which is what makes
  // dereferencing values below valid.
  bool done =
      values.has_value() && stage.Open(source->Width(), source->Height(), session.get(), error);
  // Drawing starts at frame 0 even though the windows start later, so with alphas empty on entry,
  // a position in it is the frame number.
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
  // Also reached after a failed frame or a failed Open. The stage was opened on the session, so it
  // closes first.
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

// Rounds to the nearest frame: a product such as 1/30 * 120 could land just under 4, and
// truncation would then give 3.
uint32_t FrameAt(double seconds, double fps) {
  return static_cast<uint32_t>(std::lround(seconds * fps));
}

// The frames that lie within 50 ms of one another: at least the next one.
uint32_t BlinkFrames(double fps) {
  // 30 fps gives 1.5, floored to 1; 60 fps gives 3 and 120 fps gives 6. The small addend saves a
  // product that rounding left just under a whole number, and the minimum of 1 keeps a frame from
  // being compared with itself.
  return std::max(1u, static_cast<uint32_t>(std::floor(kBlinkSeconds * fps + 1e-9)));
}

Window LateWindow(const Options& options) {
  return {options.coherenceFrom.value_or(kDefaultLate.firstSecond),
          options.coherenceTo.value_or(kDefaultLate.lastSecond)};
}

// The frames beyond a window's last that its figures read.
uint32_t FramesBeyond(double fps) { return std::max(FrameAt(1.0 / 30.0, fps), BlinkFrames(fps)); }

// The window's median overlaps and mean blinks, from the smoke of every
// frame, which holds the window's frames and FramesBeyond.
SmokeOverlaps OverlapsIn(const Window& window, double fps,
                         const std::vector<std::vector<float>>& smoke) {
  // The loop reads as far as last + FramesBeyond(fps). At 120 fps apart is 4 and blink is 6, so a
  // window ending at frame 80 needs smoke up to frame 86.
  const uint32_t apart = FrameAt(1.0 / 30.0, fps);
  const uint32_t blink = BlinkFrames(fps);
  std::vector<double> next;
  std::vector<double> thirtieth;
  SmokeOverlaps overlaps;
  const uint32_t first = FrameAt(window.firstSecond, fps);
  const uint32_t last = FrameAt(window.lastSecond, fps);
  for (uint32_t frame = first; frame <= last; ++frame) {
    next.push_back(SmokeOverlap(smoke[frame], smoke[frame + 1]));
    thirtieth.push_back(SmokeOverlap(smoke[frame], smoke[frame + apart]));
    const SmokeBlinks blinks = BlinksBetween(smoke[frame], smoke[frame + blink]);
    // Both ends of the window count: frames 10 to 20 are 11 frames, and each adds an eleventh of
    // its share to the mean.
    overlaps.vanishes += blinks.vanishes / (last - first + 1);
    overlaps.appears += blinks.appears / (last - first + 1);
  }
  overlaps.nextFrame = Median(next);
  overlaps.thirtieth = Median(thirtieth);
  return overlaps;
}

struct Extent {
  double area = 0.0;
  double coverage = 0.0;
  double spread = 0.0;
};

// Expects width * height values, row by row. One pass gathers smoke-weighted sums of positions and
// their squares, from which the variance follows as mean square minus squared mean.
Extent ExtentOf(const std::vector<float>& smoke, uint32_t width, uint32_t height) {
  double weight = 0.0, sumX = 0.0, sumY = 0.0, sumXX = 0.0, sumYY = 0.0;
  size_t covered = 0;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      const double w = smoke[size_t{y} * width + x];
      if (w > 0.02) ++covered;
      // Both axes are divided by the height, so a pixel is the same distance either way. At
      // 480x270 px runs to about 1.78 and py to 1.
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
  extent.coverage = weight / (static_cast<double>(width) * height);
  if (weight > 0.0) {
    const double mx = sumX / weight, my = sumY / weight;
    // Adds the variances of x and y. Rounding can bring the sum slightly below 0 for a tight
    // cluster, and max keeps sqrt from returning NaN. A frame without smoke has no mean position
    // and keeps spread 0.
    extent.spread = std::sqrt(std::max(0.0, sumXX / weight - mx * mx + sumYY / weight - my * my));
  }
  return extent;
}

}  // namespace

// Values 0.4 and 0.2 against 0.2 and 0.2 share 0.4 of 0.6, an overlap of about 0.67. Extra
// elements of the longer list are ignored.
double SmokeOverlap(const std::vector<float>& a, const std::vector<float>& b) {
  double common = 0.0;
  double either = 0.0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    common += std::min(a[i], b[i]);
    either += std::max(a[i], b[i]);
  }
  return either > 0.0 ? common / either : 1.0;
}

// Shares are weighted by smoke, not by pixel count: with 0.5 and 0.3 before and 0 and 0.3 after,
// vanishes is 0.5 / 0.8 = 0.625 and appears is 0. A pixel fading from 0.5 to 0.1 counts in
// neither.
SmokeBlinks BlinksBetween(const std::vector<float>& before, const std::vector<float>& after) {
  double totalBefore = 0.0, totalAfter = 0.0, vanished = 0.0, appeared = 0.0;
  for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
    totalBefore += before[i];
    totalAfter += after[i];
    if (before[i] > kSeen && after[i] < kUnseen) vanished += before[i];
    if (before[i] < kUnseen && after[i] > kSeen) appeared += after[i];
  }
  SmokeBlinks blinks;
  if (totalBefore > 0.0) blinks.vanishes = vanished / totalBefore;
  if (totalAfter > 0.0) blinks.appears = appeared / totalAfter;
  return blinks;
}

// Sets FX_DEMO_CLOCK before the first session opens, but keeps a value already in the environment.
// After a failure, rows still holds the rows finished so far.
bool MeasureCoherence(const Options& options, std::vector<CoherenceRow>* rows, std::string* error) {
  // The plug-in reads it once, when it first advances its clock in this process.
  if (std::getenv("FX_DEMO_CLOCK") == nullptr) {
#if defined(_WIN32)
    _putenv_s("FX_DEMO_CLOCK", "1");
#else
    setenv("FX_DEMO_CLOCK", "1", 1);
#endif
  }
  const Window late = LateWindow(options);
  for (const double fps : kRates) {
    const uint32_t extentFirst = FrameAt(kExtentFirstSecond, fps);
    const uint32_t extentLast = FrameAt(kExtentLastSecond, fps);
    const bool withExtent = fps == kExtentRate;
    // Frame numbers start at 0, hence each + 1. With the default windows, 30 fps needs max(75 + 1
    // + 1, 90 + 1) = 91 frames and 120 fps needs 300 + 6 + 1 = 307.
    const uint32_t frames =
        std::max(FrameAt(std::max(late.lastSecond, kEarly.lastSecond), fps) + FramesBeyond(fps) + 1,
                 withExtent ? extentLast + 1 : 0u);
    std::vector<std::vector<float>> plain;
    if (!RenderAlphas(options, WithSetting(options.settings, "Amount", "0"), fps, frames, &plain,
                      error)) {
      return false;
    }
    for (const float inertia : kInertias) {
      std::vector<std::vector<float>> smoke;
      if (!RenderAlphas(options, WithSetting(options.settings, "Inertia", std::to_string(inertia)),
                        fps, frames, &smoke, error)) {
        return false;
      }
      // Each frame's alpha becomes its smoke, once.
      for (uint32_t frame = 0; frame < frames; ++frame) {
        smoke[frame] = SmokeOf(smoke[frame], plain[frame]);
      }
      // The extent fields are left at their -1 defaults, which PrintCoherence takes as not
      // measured.
      CoherenceRow row{fps, inertia, OverlapsIn(kEarly, fps, smoke), OverlapsIn(late, fps, smoke)};
      if (withExtent) {
        const uint32_t width = options.width.value_or(kWidth);
        const uint32_t height = options.height.value_or(kHeight);
        // The sums must start from 0, not from the -1 marker. Frames 45 to 90 then each add 1/46
        // of their figure.
        row.area = row.coverage = row.spread = 0.0;
        for (uint32_t frame = extentFirst; frame <= extentLast; ++frame) {
          const Extent extent = ExtentOf(smoke[frame], width, height);
          row.area += extent.area / (extentLast - extentFirst + 1);
          row.coverage += extent.coverage / (extentLast - extentFirst + 1);
          row.spread += extent.spread / (extentLast - extentFirst + 1);
        }
      }
      rows->push_back(row);
    }
  }
  return true;
}

namespace {

// One table of figures per frame rate and Inertia, in the two windows: each
// window's two columns, given by name, with `decimals` places.
void PrintWindowTable(const std::vector<CoherenceRow>& rows, const Window& late,
                      const char* firstColumn, const char* secondColumn, int decimals,
                      const std::function<std::array<double, 4>(const CoherenceRow&)>& figures,
                      std::FILE* out) {
  std::fprintf(out, "%16s%9.2f s to %.2f s%12.2f s to %.2f s\n", "", kEarly.firstSecond,
               kEarly.lastSecond, late.firstSecond, late.lastSecond);
  std::fprintf(out, "%6s %8s %12s %14s %12s %14s\n", "fps", "Inertia", firstColumn, secondColumn,
               firstColumn, secondColumn);
  for (const CoherenceRow& row : rows) {
    // Order: early first column, early second, late first, late second. Each * in the format takes
    // decimals as its precision.
    const std::array<double, 4> f = figures(row);
    std::fprintf(out, "%6.0f %8.1f %12.*f %14.*f %12.*f %14.*f\n", row.fps, row.inertia, decimals,
                 f[0], decimals, f[1], decimals, f[2], decimals, f[3]);
  }
}

}  // namespace

void PrintCoherence(const std::vector<CoherenceRow>& rows, const Options& options, std::FILE* out) {
  const Window late = LateWindow(options);
  std::fprintf(out,
               "Smoke kept from frame to frame: the built-in scene at %ux%u under FX_DEMO_CLOCK,\n"
               "median overlap of the frames in each window (1 = the same smoke)\n",
               options.width.value_or(kWidth), options.height.value_or(kHeight));
  PrintWindowTable(
      rows, late, "next frame", "1/30 s apart", 3,
      [](const CoherenceRow& row) {
        return std::array<double, 4>{row.early.nextFrame, row.early.thirtieth, row.late.nextFrame,
                                     row.late.thirtieth};
      },
      out);
  std::fprintf(out,
               "Smoke that blinks: mean share of a frame's smoke that vanishes (from above 0.2 to\n"
               "below 0.02) and of the smoke that appears (the reverse) within 50 ms, in %%\n");
  PrintWindowTable(
      rows, late, "vanishes", "appears", 2,
      [](const CoherenceRow& row) {
        return std::array<double, 4>{100.0 * row.early.vanishes, 100.0 * row.early.appears,
                                     100.0 * row.late.vanishes, 100.0 * row.late.appears};
      },
      out);
  std::fprintf(out,
               "The smoke's extent at %.0f fps, mean over %.1f s to %.1f s: the share of the "
               "picture it covers\n(above 0.02), its mean alpha over the picture, and its spread "
               "(standard deviation of its\nposition, picture heights)\n",
               kExtentRate, kExtentFirstSecond, kExtentLastSecond);
  std::fprintf(out, "%8s %8s %8s %8s\n", "Inertia", "area", "alpha", "spread");
  for (const CoherenceRow& row : rows) {
    // Only the 30 fps rows hold an extent; the others still carry -1. A measured row without any
    // smoke has area 0 and is printed.
    if (row.area < 0.0) continue;
    std::fprintf(out, "%8.1f %8.3f %8.4f %8.3f\n", row.inertia, row.area, row.coverage, row.spread);
  }
}

}  // namespace fxrender
