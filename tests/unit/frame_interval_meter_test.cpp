#include "fields/frame_interval_meter.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct IntervalStep {
  const char* what;
  double hostTime;
  float expected;
};

// Times that are not finite numbers count as no measurement: the interval is
// the default and the next real time measures against the last real one.
TEST(FrameIntervalMeter, TimesThatAreNotNumbersNeverReachTheInterval) {
  const IntervalStep steps[] = {
      {"first frame", 100.0, 1.0f / 60},
      {"normal", 100.02, 0.02f},
      {"not a number", kNaN, 1.0f / 60},
      {"normal after it, measured from the last real time", 100.04, 0.02f},
      {"infinite", kInfinity, 1.0f / 60},
      {"minus infinite", -kInfinity, 1.0f / 60},
      {"normal again", 100.06, 0.02f},
      {"an hour back", 100.06 - 3600.0, 1.0f / 60},
      {"on from there", 100.08 - 3600.0, 1.0f / 60},  // a time below 0 is no measurement
  };
  fields::FrameIntervalMeter meter;
  for (const IntervalStep& step : steps) {
    meter.Update(step.hostTime);
    EXPECT_NEAR(meter.Seconds(), step.expected, 1e-5) << step.what;
  }
}

}  // namespace
