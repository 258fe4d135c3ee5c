// The performance log's window accounting and the exact "perf.log" line.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "diagnostics/perf_window.h"
#include "tests/unit/perf_log_test_support.h"

namespace {

using diagnostics::PerfWindow;

const std::regex kLineShape(perflog_test::kLinePattern);

PerfWindow SampleWindow() {
  PerfWindow window;
  window.Restart(10.0);
  for (int frame = 0; frame < 300; ++frame) window.AddFrame(frame == 7 ? 3.5 : 2.0 - 1.5 / 299);
  window.AddGpuSample(1.0);
  window.AddGpuSample(4.25);
  window.AddGpuSample(2.0);
  window.AddGpuSample(2.75);
  return window;
}

TEST(PerfLogLine, ExactLines) {
  struct Case {
    const char* name;
    int width, height;
    float scale;
    bool gpuSamples;
    double now;
    const char* expected;
  };
  const Case cases[] = {
      {"Dor Ruzudazerevo", 1920, 1080, 1.0f, true, 15.0,
       "2024-05-06 07:08:09  Dor Ruzudazerevo   1920x1080  scale 100%   60.0 fps  "
       "gpu   2.50 ms (max   4.25)  cpu  2.00 ms (max  3.50)\n"},
      // "Auto" at 8K renders at half size.
      {"Dor Ruzudazerevo", 7680, 4320, 0.5f, true, 15.0,
       "2024-05-06 07:08:09  Dor Ruzudazerevo   7680x4320  scale  50%   60.0 fps  "
       "gpu   2.50 ms (max   4.25)  cpu  2.00 ms (max  3.50)\n"},
      // Short names and heights are padded on the right, widths on the left;
      // a window without GPU results shows -1.00 and a maximum of 0.00.
      {"Smoke", 64, 36, 0.75f, false, 70.0,
       "2024-05-06 07:08:09  Smoke                64x36    scale  75%    5.0 fps  "
       "gpu  -1.00 ms (max   0.00)  cpu  2.00 ms (max  3.50)\n"},
      // No information record: the name field stays blank; longer names are cut.
      {"", 1280, 720, 1.0f, true, 15.0,
       "2024-05-06 07:08:09                     1280x720   scale 100%   60.0 fps  "
       "gpu   2.50 ms (max   4.25)  cpu  2.00 ms (max  3.50)\n"},
      {"A Rather Long Effect Name", 1280, 720, 1.0f, true, 15.0,
       "2024-05-06 07:08:09  A Rather Long Ef   1280x720   scale 100%   60.0 fps  "
       "gpu   2.50 ms (max   4.25)  cpu  2.00 ms (max  3.50)\n"},
  };
  for (const Case& c : cases) {
    PerfWindow window = SampleWindow();
    if (!c.gpuSamples) {
      window.gpuSamples = 0;
      window.gpuSum = 0.0;
      window.gpuMax = 0.0;
    }
    const std::string line = diagnostics::FormatPerfLine(
        window, c.now, {"2024-05-06 07:08:09", c.name, c.width, c.height, c.scale});
    EXPECT_EQ(line, c.expected);
    EXPECT_TRUE(std::regex_match(line, kLineShape)) << line;
  }
}

TEST(PerfLogLine, WindowFigures) {
  PerfWindow window = SampleWindow();
  EXPECT_EQ(window.frames, 300);
  EXPECT_DOUBLE_EQ(window.cpuMax, 3.5);
  EXPECT_EQ(window.gpuSamples, 4);
  EXPECT_DOUBLE_EQ(window.gpuSum, 10.0);
  EXPECT_DOUBLE_EQ(window.gpuMax, 4.25);

  // A window that has just started (or saw no frame) keeps the divisions
  // bounded: the rate uses at least a millisecond, the CPU mean one frame.
  window.Restart(20.0);
  EXPECT_EQ(window.frames, 0);
  EXPECT_EQ(window.cpuSum, 0.0);
  EXPECT_EQ(window.gpuSamples, 0);
  EXPECT_EQ(window.gpuMax, 0.0);
  EXPECT_DOUBLE_EQ(window.start, 20.0);
  window.AddFrame(4.0);
  const std::string line = diagnostics::FormatPerfLine(window, 20.0, {"t", "x", 1, 1, 1.0f});
  EXPECT_NE(line.find(" 1000.0 fps"), std::string::npos) << line;
  EXPECT_NE(line.find("cpu  4.00 ms (max  4.00)"), std::string::npos) << line;
}

TEST(PerfLogLine, LocalTimeStamp) {
  {
    const perflog_test::ScopedVariable timeZone("TZ", std::string("UTC0"));
    tzset();
    EXPECT_EQ(diagnostics::FormatLocalTimeStamp(1700000000), "2023-11-14 22:13:20");
    EXPECT_EQ(diagnostics::FormatLocalTimeStamp(0), "1970-01-01 00:00:00");
  }
  tzset();  // the process's own zone again
}

}  // namespace
