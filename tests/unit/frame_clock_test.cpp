#include "sdk/frame_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr int64_t kSecond = 1000000000;

struct DemoStep {
  double hostTime;
  float time;
  float deltaTime;
};

// The demonstration clock follows the host time, wrapped at 4096 s, with a
// step of at most 0.25 s and none when the clock stands, runs back or wraps.
TEST(FrameClock, DemoClockFollowsHostTime) {
  const DemoStep steps[] = {
      {4095.9, 4095.9f, 0.0f},  // first frame: the jump from 0 is above the cap...
      {4095.95, 4095.95f, 0.05f},
      {4096.01, 0.01f, 0.0f},   // wrap
      {4096.01, 0.01f, 0.0f},   // standing
      {4099.01, 3.01f, 0.25f},  // jump of 3 s, capped
      {4098.0, 2.0f, 0.0f},     // back
      // Not a number, then infinite: ignored, the clock stands where it was.
      {std::numeric_limits<double>::quiet_NaN(), 2.0f, 0.0f},
      {std::numeric_limits<double>::infinity(), 2.0f, 0.0f},
      {4098.5, 2.5f, 0.25f},  // the next real time counts from there
  };
  sdk::FrameClock clock;
  int expectedFrame = 0;
  for (const DemoStep& step : steps) {
    clock.SetHostTime(step.hostTime);
    clock.Advance(true, 0);
    ++expectedFrame;
    EXPECT_EQ(clock.Frame(), expectedFrame);
    EXPECT_NEAR(clock.Time(), step.time, 1e-3) << "host time " << step.hostTime;
    EXPECT_NEAR(static_cast<double>(clock.TimeSeconds()) + clock.TimeFraction(), step.time, 1e-3);
    if (expectedFrame == 1) {
      EXPECT_EQ(clock.DeltaTime(), 0.25f);  // ...so it is capped
    } else {
      EXPECT_NEAR(clock.DeltaTime(), step.deltaTime, 1e-3) << "host time " << step.hostTime;
    }
  }
}

TEST(FrameClock, NormalClockRunsOnTheSteadyClockWithoutLimit) {
  sdk::FrameClock clock;
  const int64_t start = clock.StartNanoseconds();
  clock.Advance(false, start + kSecond / 60);
  EXPECT_NEAR(clock.Time(), 1.0f / 60.0f, 1e-5);
  // A long pause is one long step.
  clock.Advance(false, start + 10 * kSecond);
  EXPECT_NEAR(clock.Time(), 10.0f, 1e-4);
  EXPECT_NEAR(clock.DeltaTime(), 10.0f - 1.0f / 60.0f, 1e-4);
  // A reading behind the last (a steady clock gives none) gives a negative step.
  clock.Advance(false, start + 9 * kSecond);
  EXPECT_NEAR(clock.DeltaTime(), -1.0f, 1e-4);
  EXPECT_EQ(clock.Frame(), 3);
}

// After a day and after a month of uptime, frames at 60 fps still get
// distinct times spaced like the wall clock's readings to 0.1 ms: the whole
// clock (seconds and fraction) runs on without a jump, while `time`, for the
// shaders' periodic uses, wraps at its period and stays within float
// resolution of the whole clock taken modulo it.
TEST(FrameClock, NormalClockKeepsItsResolutionInLongSessions) {
  constexpr int64_t kPeriod = sdk::FrameClock::kTimePeriodSeconds;
  constexpr double kFrame = 1.0 / 60.0;
  // A minute before the wrap nearest a day and nearest thirty days.
  for (const int64_t periods : {int64_t{21}, int64_t{633}}) {
    sdk::FrameClock clock;
    const int64_t start = clock.StartNanoseconds();
    const int64_t first = start + (periods * kPeriod - 60) * kSecond;
    const int frames = 2 * 60 * 60;
    int wraps = 0;
    double worstStep = 0.0, worstDelta = 0.0, worstTime = 0.0;
    double previousWhole = 0.0;
    float previousTime = 0.0f;
    for (int frame = 0; frame < frames; ++frame) {
      const int64_t now = first + frame * kSecond / 60;
      clock.Advance(false, now);
      ASSERT_GE(clock.TimeFraction(), 0.0f);
      ASSERT_LT(clock.TimeFraction(), 1.0f);
      const double whole = static_cast<double>(clock.TimeSeconds()) + clock.TimeFraction();
      worstTime = std::max(worstTime, std::fabs(clock.Time() - std::fmod(whole, kPeriod)));
      if (frame > 0) {
        worstStep = std::max(worstStep, std::fabs(whole - previousWhole - kFrame));
        worstDelta = std::max(worstDelta, std::fabs(clock.DeltaTime() - kFrame));
        if (clock.Time() < previousTime) ++wraps;
      }
      previousWhole = whole;
      previousTime = clock.Time();
    }
    SCOPED_TRACE(periods);
    EXPECT_EQ(clock.TimeSeconds(), periods * kPeriod + 59);  // the last frame, 119.98 s on
    EXPECT_EQ(wraps, 1);
    EXPECT_LT(worstStep, 1e-4) << "seconds off an even 1/60 s step";
    EXPECT_LT(worstDelta, 1e-4) << "deltaTime, including the frame of the wrap";
    EXPECT_LT(worstTime, 1e-3) << "time against the whole clock modulo the period";
  }
}

TEST(FrameClock, HostDataKeepsItsLastValues) {
  sdk::FrameClock clock;
  EXPECT_EQ(clock.Bpm(), 120.0f);
  EXPECT_EQ(clock.BarPhase(), 0.0f);
  EXPECT_EQ(clock.HostTime(), 0.0);
  clock.SetBeatInfo(96.0f, 0.25f);
  clock.SetHostTime(12.5);
  clock.Advance(true, 0);
  EXPECT_EQ(clock.Bpm(), 96.0f);
  EXPECT_EQ(clock.BarPhase(), 0.25f);
  EXPECT_EQ(clock.HostTime(), 12.5);
}

// Run by CTest once with FX_DEMO_CLOCK set and once without: the first
// reading decides for the whole process.
TEST(DemoClockFlag, ReadOncePerProcess) {
  const bool presentAtStart = std::getenv("FX_DEMO_CLOCK") != nullptr;
  EXPECT_EQ(sdk::FrameClock::DemoClockRequested(), presentAtStart);
  if (presentAtStart) {
    unsetenv("FX_DEMO_CLOCK");
  } else {
    setenv("FX_DEMO_CLOCK", "", 1);
  }
  EXPECT_EQ(sdk::FrameClock::DemoClockRequested(), presentAtStart);
}

sdk::FrameClock::MachineClocks steppedMachine{0, 0};
sdk::FrameClock::MachineClocks SteppedMachine() { return steppedMachine; }

// The shader clock follows the steady clock: steps of the system clock by an
// hour or a few seconds either way leave every frame's step at 1/60 s.
TEST(FrameClock, NormalClockIgnoresStepsOfTheSystemClock) {
  ASSERT_EQ(std::getenv("FX_DEMO_CLOCK"), nullptr) << "the normal clock is the one on test";
  steppedMachine = {int64_t{1700000000} * kSecond, 5 * kSecond};
  sdk::FrameClock::SetMachineClockSource(&SteppedMachine);
  sdk::FrameClock clock;
  const int64_t systemSteps[] = {0, 3600 * kSecond, -3600 * kSecond, 3 * kSecond, -3 * kSecond};
  int frame = 0;
  for (const int64_t step : systemSteps) {
    steppedMachine.systemNanoseconds += step;
    for (int i = 0; i < 3; ++i) {
      ++frame;
      steppedMachine.systemNanoseconds += kSecond / 60;
      steppedMachine.steadyNanoseconds += kSecond / 60;
      clock.Advance();
      EXPECT_NEAR(clock.DeltaTime(), 1.0 / 60.0, 1e-6) << "frame " << frame;
      EXPECT_NEAR(clock.Time(), frame / 60.0, 1e-5) << "frame " << frame;
    }
  }
  sdk::FrameClock::SetMachineClockSource(nullptr);
}

}  // namespace
