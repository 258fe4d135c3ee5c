// fxrender: an FFGL host on the command line. It loads an effect plug-in
// through its exported entry point, feeds it the built-in scene or files, and
// writes what it draws to images and video, or times it (--bench).
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <csignal>
#endif

#include "tools/fxrender/frame_loop.h"
#include "tools/fxrender/options.h"

namespace fxrender {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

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

int Run(const Options& options) {
  std::string error;
  std::unique_ptr<FrameSource> source =
      OpenFrameSource(options.input, options.width, options.height, options.fps, &error);
  if (!source) return Fail(kExitFailure, error);

  FrameRun run;
  run.source = source.get();
  run.plan.width = options.width.value_or(source->Width());
  run.plan.height = options.height.value_or(source->Height());
  run.plan.frameCount = FrameCountFor(options, *source);
  run.plan.fps = options.fps;
  run.plan.bpm = options.bpm;

  std::unique_ptr<PluginSession> session;
  if (!options.bypass) {
    const std::string path = ChoosePluginPath(options.pluginPath, &error);
    if (!path.empty()) session = PluginSession::Open(path, &error);
    if (!session) return Fail(kExitFailure, error);
    std::optional<std::vector<ParameterValue>> values =
        ResolveValues(session->Parameters(), options.settings, &error);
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
  bool done = (options.bench || OpenSinks(options, sinkSettings, &sinks, &error)) &&
              stage.Open(run.plan.width, run.plan.height, run.session, &error);
  if (done) done = options.bench ? BenchFrames(run, &error) : RenderFrames(run, sinks, &error);
  stage.Close();
  if (session) session->Close();
  return done ? 0 : Fail(kExitFailure, error);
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
