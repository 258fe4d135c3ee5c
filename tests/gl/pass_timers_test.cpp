// Pass times: the eight groups' elapsed-time queries on llvmpipe, the report
// every 30 frames, the switch read once at load, and the report from the real
// plug-in when the process starts with FX_PASS_TIMES (ctest's pass_times_set).
#include "diagnostics/pass_timers.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "tests/gl/shared_gl_context.h"
#include "tools/hostkit/ffgl_host.h"
#include "tools/hostkit/host_framebuffer.h"
#include "tools/hostkit/host_texture.h"
#include "tools/hostkit/plugin_library.h"

namespace {

using diagnostics::PassGroup;

// Groups: the eight means in milliseconds, stab to debris.
const std::regex kReportLine(
    R"(passes ms: stab (\d+\.\d{3}) fields (\d+\.\d{3}) hist (\d+\.\d{3}) pre (\d+\.\d{3}) )"
    R"(state (\d+\.\d{3}) main (\d+\.\d{3}) blit (\d+\.\d{3}) debris (\d+\.\d{3})\n)");

// The eight means of a report line; empty when the line is not one.
std::vector<double> ReportValues(const std::string& line) {
  std::smatch m;
  // The whole string must match, closing newline included, so a report with other text before or
  // after it gives an empty result.
  if (!std::regex_match(line, m, kReportLine)) return {};
  std::vector<double> values;
  // m[0] is the full match, so the eight captured means start at 1.
  for (size_t group = 1; group < m.size(); ++group) values.push_back(std::stod(m[group]));
  return values;
}

// Times frames with real GL queries and collects the report lines in lines_. The queries and the
// timers are separate objects: queries_ holds the GL names and is released in TearDown, while the
// context still exists; timers_ has the switch and the callback that receives each line.
class PassTimersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fxtest::UseSharedGLContext());
    std::string error;
    target_ = hostkit::HostFramebuffer::Create(1024, 1024, hostkit::HostFramebuffer::Format::kRGBA8,
                                               &error);
    ASSERT_NE(target_.Fbo(), 0u) << error;
  }
  void TearDown() override {
    queries_.Release();
    target_.Release();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  // A frame as the render hook times it: all eight groups in order, real
  // work in "main" only, then the report.
  void Frame(diagnostics::PassTimers& timers) {
    // The section begins timing its first group when constructed, and Next ends one group and
    // begins another. GL allows one GL_TIME_ELAPSED query at a time, so the groups must follow one
    // another and cannot nest.
    diagnostics::PassSection timing(PassGroup::kStab, &queries_, timers);
    for (const PassGroup group : {PassGroup::kFields, PassGroup::kHist, PassGroup::kPre,
                                  PassGroup::kState, PassGroup::kMain}) {
      timing.Next(group);
    }
    // Main is the group being timed here. The report has three decimals, so a mean below about
    // 0.0005 ms would print as zero; eight clears of a large target give it more to measure.
    for (int clear = 0; clear < 8; ++clear)
      target_.Clear(0.1f * static_cast<float>(clear), 0.5f, 0.2f, 1.0f);
    timing.Next(PassGroup::kBlit);
    timing.Next(PassGroup::kDebris);
    timing.Report();
  }

  std::vector<std::string> lines_;
  diagnostics::PassQueries queries_;
  diagnostics::PassTimers timers_{true,
                                  [this](std::string_view line) { lines_.emplace_back(line); }};
  hostkit::HostFramebuffer target_;
};

TEST_F(PassTimersTest, ReportEveryThirtyFramesWithEightMeans) {
  for (int frame = 0; frame < 29; ++frame) Frame(timers_);
  EXPECT_TRUE(lines_.empty());
  Frame(timers_);
  ASSERT_EQ(lines_.size(), 1u);
  const std::vector<double> first = ReportValues(lines_[0]);
  ASSERT_EQ(first.size(), 8u) << lines_[0];
  EXPECT_GT(first[5], 0.0) << "main cleared a 1024 x 1024 target eight times a frame";

  // Frames that time no group do not count; thirty timed ones report again.
  for (int frame = 0; frame < 45; ++frame) timers_.Report(queries_);
  // 45 calls are more than a full period, so if they counted, a second report would have come by
  // now.
  EXPECT_EQ(lines_.size(), 1u);
  for (int frame = 0; frame < 30; ++frame) Frame(timers_);
  ASSERT_EQ(lines_.size(), 2u);
  const std::vector<double> second = ReportValues(lines_[1]);
  ASSERT_EQ(second.size(), 8u) << lines_[1];
  EXPECT_GT(second[5], 0.0);
}

TEST_F(PassTimersTest, OffTimesNothing) {
  diagnostics::PassTimers off(false, [this](std::string_view line) { lines_.emplace_back(line); });
  // Starts at -1 so that a call which writes nothing cannot pass for 0, the answer when no query
  // is running.
  GLint running = -1;
  for (int frame = 0; frame < 60; ++frame) {
    diagnostics::PassSection timing(PassGroup::kStab, &queries_, off);
    glGetQueryiv(GL_TIME_ELAPSED, GL_CURRENT_QUERY, &running);
    EXPECT_EQ(running, 0);
    timing.Next(PassGroup::kMain);
    timing.Report();
  }
  EXPECT_TRUE(lines_.empty());
  EXPECT_FALSE(queries_.Made());
}

TEST_F(PassTimersTest, TeardownDeletesTheQueriesAndTheNextFrameMakesThemAgain) {
  GLint query = 0;
  {
    diagnostics::PassSection timing(PassGroup::kStab, &queries_, timers_);
    // GL itself gives the name of the query the section has just begun, which lets the test follow
    // that object through the release.
    glGetQueryiv(GL_TIME_ELAPSED, GL_CURRENT_QUERY, &query);
    timing.Report();
  }
  ASSERT_NE(query, 0);
  ASSERT_TRUE(glIsQuery(static_cast<GLuint>(query)));
  // The section's scope has closed by now, so its query is no longer active when the name is
  // deleted.
  queries_.Release();
  EXPECT_FALSE(glIsQuery(static_cast<GLuint>(query)));

  for (int frame = 0; frame < 30; ++frame) Frame(timers_);
  // The frame in the block above and these thirty make 31 at most, so exactly one report is due
  // whether or not that frame counts.
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_EQ(ReportValues(lines_[0]).size(), 8u) << lines_[0];
}

TEST_F(PassTimersTest, LastSectionEndsWithItsScope) {
  GLint running = -1;
  {
    diagnostics::PassSection timing(PassGroup::kStab, &queries_, timers_);
    glGetQueryiv(GL_TIME_ELAPSED, GL_CURRENT_QUERY, &running);
    EXPECT_NE(running, 0);
    timing.Next(PassGroup::kFields);
    glGetQueryiv(GL_TIME_ELAPSED, GL_CURRENT_QUERY, &running);
    EXPECT_NE(running, 0);
  }
  // Leaving the scope must end the last query: one left running would make a host's own
  // glBeginQuery for elapsed time fail.
  glGetQueryiv(GL_TIME_ELAPSED, GL_CURRENT_QUERY, &running);
  EXPECT_EQ(running, 0);
  timers_.Report(queries_);
}

// Only one elapsed-time query can run at a time, so a section that finds the host's already
// running must neither end it nor begin its own.
TEST_F(PassTimersTest, HostQueryKeepsRunningAndOurGroupsGoUntimed) {
  GLuint hostQuery = 0;
  glGenQueries(1, &hostQuery);
  glBeginQuery(GL_TIME_ELAPSED, hostQuery);
  for (int frame = 0; frame < 30; ++frame) Frame(timers_);
  GLint running = 0;
  glGetQueryiv(GL_TIME_ELAPSED, GL_CURRENT_QUERY, &running);
  EXPECT_EQ(static_cast<GLuint>(running), hostQuery);
  // Had the host's query been ended already, this call would raise a GL error, which TearDown
  // checks for.
  glEndQuery(GL_TIME_ELAPSED);
  GLuint64 hostNanoseconds = 0;
  glGetQueryObjectui64v(hostQuery, GL_QUERY_RESULT, &hostNanoseconds);
  EXPECT_GT(hostNanoseconds, 0u);
  glDeleteQueries(1, &hostQuery);
  EXPECT_TRUE(lines_.empty()) << "untimed frames do not count towards a report";
  for (int frame = 0; frame < 30; ++frame) Frame(timers_);
  ASSERT_EQ(lines_.size(), 1u);
  const std::vector<double> values = ReportValues(lines_[0]);
  ASSERT_EQ(values.size(), 8u) << lines_[0];
  EXPECT_GT(values[5], 0.0) << "the thirty frames were all timed";
}

// Checked in a process that starts with FX_PASS_TIMES set to an empty value
// (ctest's pass_times_set) and in the plain run without it.
TEST(PassTimesSwitch, ReadOnceAtLoad) {
  const bool presentAtStart = std::getenv("FX_PASS_TIMES") != nullptr;
  EXPECT_EQ(diagnostics::PassTimesRequestedAtLoad(), presentAtStart);
  EXPECT_EQ(diagnostics::ProcessPassTimers().On(), presentAtStart);
  // Turns the variable to the opposite state; the same answer afterwards shows that the
  // environment is not read again.
  if (presentAtStart) {
    unsetenv("FX_PASS_TIMES");
  } else {
    setenv("FX_PASS_TIMES", "", 1);
  }
  EXPECT_EQ(diagnostics::PassTimesRequestedAtLoad(), presentAtStart);
  // Puts the variable back to set or unset, because the plug-in test below looks at the
  // environment too. An empty value is enough, as the tests ask only whether it is present.
  if (presentAtStart) {
    setenv("FX_PASS_TIMES", "", 1);
  } else {
    unsetenv("FX_PASS_TIMES");
  }
}

TEST(PassTimesSwitch, RealPluginReportsAfterThirtyFrames) {
  ASSERT_TRUE(fxtest::UseSharedGLContext());
  const bool requested = std::getenv("FX_PASS_TIMES") != nullptr;
  std::string error;
  auto library = hostkit::PluginLibrary::Open(FX_PLUGIN_PATH, &error);
  ASSERT_NE(library, nullptr) << error;
  const hostkit::FfglHost host(library->PlugMain());
  const ffgl::Viewport viewport{0, 0, 64, 36};
  hostkit::Image picture(64, 36);
  for (size_t i = 0; i < picture.rgba.size(); ++i) picture.rgba[i] = i % 4 == 3 ? 255 : 90;
  hostkit::HostTexture input = hostkit::HostTexture::CreateRGBA8(picture);
  hostkit::HostFramebuffer output =
      hostkit::HostFramebuffer::Create(64, 36, hostkit::HostFramebuffer::Format::kRGBA8, &error);
  ASSERT_NE(output.Fbo(), 0u) << error;
  void* instance = host.Instantiate(viewport);
  ASSERT_NE(instance, nullptr);

  // A host draws with its framebuffer bound.
  glBindFramebuffer(GL_FRAMEBUFFER, output.Fbo());
  testing::internal::CaptureStderr();
  // Thirty frames are one report period, so a plug-in with the switch on reports on the last of
  // them.
  for (int frame = 0; frame < 30; ++frame) {
    host.SetTime(instance, frame / 60.0);
    EXPECT_EQ(host.ProcessOpenGL(instance, {input.AsInput()}, output.Fbo()), ffgl::kSuccess);
  }
  const std::string printed = testing::internal::GetCapturedStderr();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The instance and the host's objects go before the early return below, so both outcomes clean
  // up the shared context.
  EXPECT_TRUE(host.Deinstantiate(instance));
  input.Release();
  output.Release();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  if (!requested) {
    EXPECT_EQ(printed.find("passes ms:"), std::string::npos) << printed;
    return;
  }
  const size_t start = printed.find("passes ms:");
  ASSERT_NE(start, std::string::npos) << printed;
  // Takes everything from the report to the end of the output. ReportValues matches whole strings,
  // so text printed after the report would fail the check.
  const std::string line = printed.substr(start);
  const std::vector<double> values = ReportValues(line);
  ASSERT_EQ(values.size(), 8u) << line;
  // The values follow the report's order from stab at 0, which puts fields at 1 and main at 5.
  EXPECT_GT(values[1], 0.0) << "the fields group draws every frame";
  EXPECT_GT(values[5], 0.0) << "the main pass draws every frame";
}

}  // namespace
