// fxrender: an FFGL host on the command line. It loads an effect plug-in
// through its exported entry point, feeds it the built-in scene or files, and
// writes what it draws to images and video, or times it (--bench).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <csignal>
#endif

#include "tools/fxrender/coherence.h"
#include "tools/fxrender/frame_loop.h"
#include "tools/fxrender/options.h"
#include "tools/fxrender/pass_times.h"
#include "tools/fxrender/preset.h"
#include "tools/fxrender/stderr_capture.h"

namespace fxrender {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Whether the plug-in will report pass times: it reads FX_PASS_TIMES when it
// loads, in this process.
bool PassTimesRequested() { return std::getenv("FX_PASS_TIMES") != nullptr; }

int Fail(int status, const std::string& message) {
  std::fprintf(stderr, "fxrender: %s\n", message.c_str());
  return status;
}

int ListPlugin(const Options& options) {
  std::string error;
  const std::string path = ChoosePluginPath(options.pluginPath, &error);
  std::unique_ptr<PluginSession> session;
  if (!path.empty()) session = PluginSession::Open(path, &error);
  if (!session) return Fail(kExitFailure, error);
  std::printf("Library:     %s\n", path.c_str());
  PrintListing(session->Host(), session->Parameters(), stdout);
  session->Close();
  return 0;
}

bool OpenSinks(const Options& options, const SinkSettings& settings,
               std::vector<std::unique_ptr<FrameSink>>* sinks, std::string* error) {
  if (options.outKind != OutputKind::kNone) {
    std::unique_ptr<FrameSink> out = OpenOutput(options.outKind, options.out, settings, error);
    if (!out) return false;
    sinks->push_back(std::move(out));
  }
  if (!options.contactSheet.empty()) {
    std::unique_ptr<FrameSink> sheet = OpenContactSheet(options.contactSheet, settings, error);
    if (!sheet) return false;
    sinks->push_back(std::move(sheet));
  }
  return true;
}

// One run over the frames at one output size (unset: the input's): rendered
// to the outputs, or timed when bench is given.
int RunAtSize(const Options& options, std::optional<uint32_t> width, std::optional<uint32_t> height,
              BenchResult* bench) {
  std::string error;
  std::unique_ptr<FrameSource> source =
      OpenFrameSource(options.input, width, height, options.fps, &error);
  if (!source) return Fail(kExitFailure, error);

  FrameRun run;
  run.source = source.get();
  run.plan.width = width.value_or(source->Width());
  run.plan.height = height.value_or(source->Height());
  run.plan.frameCount = FrameCountFor(options, *source);
  run.plan.fps = options.fps;
  run.plan.bpm = options.bpm;

  std::unique_ptr<PluginSession> session;
  if (!options.bypass) {
    const std::string path = ChoosePluginPath(options.pluginPath, &error);
    if (!path.empty()) session = PluginSession::Open(path, &error);
    if (!session) return Fail(kExitFailure, error);
    std::optional<std::vector<ParameterValue>> values =
        ResolveValuesWithPreset(session->Parameters(), options.preset, options.settings, &error);
    if (!values) {
      session->Close();
      return Fail(kExitUsage, error);
    }
    run.values = std::move(*values);
    run.session = session.get();
  }

  SinkSettings sinkSettings{run.plan.width, run.plan.height, run.plan.fps, run.plan.frameCount,
                            options.background};
  std::vector<std::unique_ptr<FrameSink>> sinks;
  HostStage stage;
  run.stage = &stage;
  bool done = (bench != nullptr || OpenSinks(options, sinkSettings, &sinks, &error)) &&
              stage.Open(run.plan.width, run.plan.height, run.session, &error);
  if (done) {
    done = bench != nullptr ? BenchFrames(run, PassTimesRequested(), bench, &error)
                            : RenderFrames(run, sinks, &error);
  }
  stage.Close();
  if (session) session->Close();
  return done ? 0 : Fail(kExitFailure, error);
}

// Every size in turn. With pass times on, the plug-in's reports are read from
// standard error, which is kept aside meanwhile and given back afterwards
// without them.
int Bench(const Options& options) {
  std::vector<std::pair<std::optional<uint32_t>, std::optional<uint32_t>>> sizes;
  for (const auto& [width, height] : options.sizes) sizes.emplace_back(width, height);
  if (sizes.empty()) sizes.emplace_back(std::nullopt, std::nullopt);

  StderrCapture capture;
  if (PassTimesRequested() && !capture.Start()) {
    std::fputs("fxrender: cannot set standard error aside; no pass groups\n", stderr);
  }
  std::vector<BenchResult> results;
  size_t readUpTo = 0;
  int status = 0;
  for (const auto& [width, height] : sizes) {
    BenchResult result;
    status = RunAtSize(options, width, height, &result);
    if (status != 0) break;
    const std::string printed = capture.Text();
    std::vector<PassTimes> reports = ParsePassTimeReports(printed.substr(readUpTo));
    readUpTo = printed.size();
    if (reports.size() > 1) reports.erase(reports.begin());
    result.groups = MeanPassTimes(reports);
    results.push_back(std::move(result));
  }
  const std::string printed = capture.Finish();
  std::string others;
  size_t start = 0;
  while (start < printed.size()) {
    const size_t end = std::min(printed.find('\n', start), printed.size() - 1) + 1;
    const std::string line = printed.substr(start, end - start);
    if (ParsePassTimeReports(line).empty()) others += line;
    start = end;
  }
  std::fputs(others.c_str(), stderr);
  if (status == 0) PrintBench(results, stdout);
  return status;
}

int Coherence(const Options& options) {
  std::vector<CoherenceRow> rows;
  std::string error;
  if (!MeasureCoherence(options, &rows, &error)) return Fail(kExitFailure, error);
  PrintCoherence(rows, options, stdout);
  return 0;
}

int Run(const Options& options) {
  if (options.coherence) return Coherence(options);
  return options.bench ? Bench(options)
                       : RunAtSize(options, options.width, options.height, nullptr);
}

}  // namespace
}  // namespace fxrender

int main(int argc, char** argv) {
#if !defined(_WIN32)
  // A helper program that dies must show up as a failed write, not kill us.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  std::string error;
  const std::optional<fxrender::Options> options =
      fxrender::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!options) return fxrender::Fail(fxrender::kExitUsage, error);
  if (options->help) {
    std::fputs(fxrender::UsageText(), stdout);
    return 0;
  }
  return options->list ? fxrender::ListPlugin(*options) : fxrender::Run(*options);
}
