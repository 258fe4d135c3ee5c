// The performance log frame by frame on the GPU: real timestamp queries on
// llvmpipe, candidate folders of the test's own, and a clock the test moves,
// so five-second windows and three-second checks pass without waiting.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "diagnostics/perf_log.h"
#include "tests/gl/shared_gl_context.h"
#include "tests/unit/perf_log_test_support.h"
#include "tools/hostkit/host_framebuffer.h"

namespace {

namespace fs = perflog_test::fs;
using perflog_test::ScopedVariable;

struct LogLine {
  std::string name;
  int width = 0, height = 0, scale = 0;
  double fps = 0, gpu = 0, gpuMax = 0, cpu = 0, cpuMax = 0;
};

// Every line of a log file, each checked against the line format.
std::vector<LogLine> ReadLog(const fs::path& file) {
  const std::regex shape(perflog_test::kLinePattern);
  std::vector<LogLine> lines;
  const std::string text = fs::exists(file) ? perflog_test::ReadFile(file) : "";
  size_t begin = 0;
  while (begin < text.size()) {
    const size_t end = text.find('\n', begin);
    const std::string line = text.substr(begin, end == std::string::npos ? end : end - begin + 1);
    begin = end == std::string::npos ? text.size() : end + 1;
    std::smatch m;
    if (!std::regex_match(line, m, shape)) {
      ADD_FAILURE() << "not a log line: " << line;
      continue;
    }
    lines.push_back({m[1], std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), std::stod(m[5]),
                     std::stod(m[6]), std::stod(m[7]), std::stod(m[8]), std::stod(m[9])});
  }
  return lines;
}

// Candidate folders "first", "second" (both existing) and "third" (missing),
// FX_PERF unset, and a framebuffer the frames draw into.
class PerfLogFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fxtest::UseSharedGLContext());
    fs::create_directories(folders.Path() / "first");
    fs::create_directories(folders.Path() / "second");
    std::string error;
    target_ = hostkit::HostFramebuffer::Create(256, 256, hostkit::HostFramebuffer::Format::kRGBA8,
                                               &error);
    ASSERT_NE(target_.Fbo(), 0u) << error;
  }
  void TearDown() override {
    target_.Release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  std::vector<std::string> Candidates() const {
    return {folders.Folder("first"), folders.Folder("second"), folders.Folder("third")};
  }
  fs::path LogIn(const char* folder) const { return folders.Path() / folder / "perf.log"; }

  // One frame: 31.25 ms of CPU time with a little GPU work in it; the next
  // frame begins 125 ms after this one began (steps exact in binary, so the
  // window edges fall where the test says). glFinish makes the GPU results
  // available by the next frame, as they are after a few frames on a host.
  void Frame(diagnostics::PerfLog& log, int width = 1920, int height = 1080) {
    const double begin = clock.now;
    log.FrameBegin();
    target_.Clear(0.2f, 0.4f, 0.6f, 1.0f);
    clock.now = begin + kCpuTime;
    log.FrameEnd(width, height, 1.0f);
    glFinish();
    clock.now = begin + kFramePeriod;
  }
  // Frames until the clock reaches until (seconds).
  void FramesUntil(diagnostics::PerfLog& log, double until) {
    while (clock.now < until) Frame(log);
  }

  static constexpr double kCpuTime = 0.03125;
  static constexpr double kFramePeriod = 0.125;

  perflog_test::TemporaryFolder folders;
  ScopedVariable perfVariable{"FX_PERF", std::nullopt};
  perflog_test::ManualClock clock;
  diagnostics::PerfSwitch perfSwitch{[this] { return Candidates(); }};
  hostkit::HostFramebuffer target_;
};

TEST_F(PerfLogFrames, OffMakesNoQueryAndTouchesNoFile) {
  diagnostics::PerfLog log(perfSwitch, clock.Reader(), "Perf Test");
  FramesUntil(log, 20.0);
  EXPECT_FALSE(log.Active());
  EXPECT_FALSE(log.QueriesMade());
  std::vector<fs::path> entries;
  for (const auto& entry : fs::recursive_directory_iterator(folders.Path())) {
    entries.push_back(entry.path());
  }
  EXPECT_EQ(entries.size(), 2u) << "only the two candidate folders the test made";
}

TEST_F(PerfLogFrames, MarkerInTheSecondFolderWritesALineEveryFiveSeconds) {
  perflog_test::CreateFile(folders.Path() / "second" / "perf_on");
  diagnostics::PerfLog log(perfSwitch, clock.Reader(), "Perf Test");
  FramesUntil(log, 5.0);  // frames begin at 0.0 .. 4.875, the last ends at 4.90625
  EXPECT_TRUE(log.Active());
  EXPECT_TRUE(log.QueriesMade());
  EXPECT_TRUE(ReadLog(LogIn("second")).empty()) << "a line before five seconds";

  Frame(log);  // ends at 5.03125
  std::vector<LogLine> lines = ReadLog(LogIn("second"));
  ASSERT_EQ(lines.size(), 1u);
  const LogLine& line = lines[0];
  EXPECT_EQ(line.name, "Perf Test       ");
  EXPECT_EQ(line.width, 1920);
  EXPECT_EQ(line.height, 1080);
  EXPECT_EQ(line.scale, 100);
  EXPECT_NEAR(line.fps, 41 / 5.03125, 0.05);
  EXPECT_EQ(line.cpu, 31.25);
  EXPECT_EQ(line.cpuMax, 31.25);
  // Every frame's pair but the last is read back by the next frame's begin.
  EXPECT_GE(line.gpu, 0.0);
  EXPECT_GE(line.gpuMax, line.gpu);
  EXPECT_FALSE(fs::exists(LogIn("first")));

  FramesUntil(log, 15.1);
  lines = ReadLog(LogIn("second"));
  ASSERT_EQ(lines.size(), 3u);
  for (const LogLine& later : lines) {
    EXPECT_NEAR(later.fps, 8.0, 0.2);
    EXPECT_GE(later.gpu, 0.0);
  }
}

TEST_F(PerfLogFrames, MarkerThatAppearsLaterIsSeenAtTheNextCheck) {
  diagnostics::PerfLog log(perfSwitch, clock.Reader(), "Perf Test");
  FramesUntil(log, 1.0);
  perflog_test::CreateFile(folders.Path() / "first" / "perf_on");
  FramesUntil(log, 3.0);
  EXPECT_FALSE(log.Active()) << "looked before three seconds had passed";
  Frame(log);  // begins at 3.0: the check sees the marker and starts a window
  EXPECT_TRUE(log.Active());
  FramesUntil(log, 8.0);
  EXPECT_TRUE(ReadLog(LogIn("first")).empty());
  Frame(log);
  EXPECT_EQ(ReadLog(LogIn("first")).size(), 1u);
}

TEST_F(PerfLogFrames, VariableWithoutMarkerLogsToTheFirstFolder) {
  const ScopedVariable perf("FX_PERF", std::string("1"));
  diagnostics::PerfLog log(perfSwitch, clock.Reader(), "Perf Test");
  FramesUntil(log, 5.1);
  EXPECT_EQ(ReadLog(LogIn("first")).size(), 1u);
  EXPECT_FALSE(fs::exists(LogIn("second")));
}

TEST_F(PerfLogFrames, MissingFolderLosesItsLinesAndMeasuringGoesOn) {
  const ScopedVariable perf("FX_PERF", std::string());
  fs::remove(folders.Path() / "first");
  diagnostics::PerfLog log(perfSwitch, clock.Reader(), "Perf Test");
  FramesUntil(log, 10.1);
  EXPECT_TRUE(log.Active());
  EXPECT_FALSE(fs::exists(folders.Path() / "first"));

  fs::create_directories(folders.Path() / "first");
  FramesUntil(log, 15.1);
  const std::vector<LogLine> lines = ReadLog(LogIn("first"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0].fps, 8.0, 0.2) << "the window that lost its line started afresh";
}

TEST_F(PerfLogFrames, WindowWithoutGpuResults) {
  perflog_test::CreateFile(folders.Path() / "first" / "perf_on");
  diagnostics::PerfLog log(perfSwitch, clock.Reader(), "Perf Test");
  // One frame that lasts the whole window: its queries are still pending when
  // the line is written.
  log.FrameBegin();
  clock.now = 5.0;
  log.FrameEnd(7680, 4320, 0.5f);
  const std::vector<LogLine> lines = ReadLog(LogIn("first"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].gpu, -1.0);
  EXPECT_EQ(lines[0].gpuMax, 0.0);
  EXPECT_EQ(lines[0].cpu, 5000.0);
  EXPECT_EQ(lines[0].fps, 0.2);
  EXPECT_EQ(lines[0].width, 7680);
  EXPECT_EQ(lines[0].height, 4320);
  EXPECT_EQ(lines[0].scale, 50);
  glFinish();
  log.Release();
}

TEST_F(PerfLogFrames, TwoInstancesWriteTheirOwnLines) {
  perflog_test::CreateFile(folders.Path() / "second" / "perf_on");
  diagnostics::PerfLog first(perfSwitch, clock.Reader(), "Perf Test");
  diagnostics::PerfLog second(perfSwitch, clock.Reader(), "Perf Test");
  while (clock.now < 10.1) {
    const double begin = clock.now;
    Frame(first, 1920, 1080);
    clock.now = begin + kFramePeriod / 2;
    Frame(second, 1280, 720);
    clock.now = begin + kFramePeriod;
  }
  const std::vector<LogLine> lines = ReadLog(LogIn("second"));
  ASSERT_EQ(lines.size(), 4u);
  int one = 0, two = 0;
  for (const LogLine& line : lines) {
    one += line.width == 1920 && line.height == 1080;
    two += line.width == 1280 && line.height == 720;
    EXPECT_NEAR(line.fps, 8.0, 0.2) << line.width;
  }
  EXPECT_EQ(one, 2);
  EXPECT_EQ(two, 2);
  first.Release();
  second.Release();
}

TEST_F(PerfLogFrames, TeardownAndSwitchingOff) {
  perflog_test::CreateFile(folders.Path() / "first" / "perf_on");
  diagnostics::PerfLog log(perfSwitch, clock.Reader(), "Perf Test");
  FramesUntil(log, 2.0);
  ASSERT_TRUE(log.QueriesMade());

  // GL teardown deletes the queries; the next timed frame makes them again
  // and the window goes on with GPU samples.
  log.Release();
  EXPECT_FALSE(log.QueriesMade());
  FramesUntil(log, 5.1);
  EXPECT_TRUE(log.QueriesMade());
  std::vector<LogLine> lines = ReadLog(LogIn("first"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_GE(lines[0].gpu, 0.0);

  // Without the marker the instance stops at its next check, keeping its
  // queries, and writes nothing more.
  fs::remove(folders.Path() / "first" / "perf_on");
  FramesUntil(log, 6.0);
  EXPECT_TRUE(log.Active());
  Frame(log);  // begins at 6.0: the check finds no marker
  EXPECT_FALSE(log.Active());
  EXPECT_TRUE(log.QueriesMade());
  FramesUntil(log, 20.0);
  EXPECT_EQ(ReadLog(LogIn("first")).size(), 1u);
  log.Release();
}

}  // namespace
