// The two clocks of an effect object: the shader clock (time, deltaTime,
// frame), which runs on the machine's steady clock or, with FX_DEMO_CLOCK, on
// the host time; and the host time, tempo and bar phase the host sends
// between frames.
#pragma once

#include <cmath>
#include <cstdint>

namespace sdk {

class FrameClock {
 public:
  // The period of `time`, the float the shaders' periodic uses read (noise
  // scrolling, grain), in both modes. Whatever must not jump in a long show
  // (the puffs' generations) reads the whole clock instead, split into whole
  // seconds and a fraction, which keeps 0.1 ms for 68 years.
  static constexpr int64_t kTimePeriodSeconds = 4096;

  // The machine's two clocks at one moment: the system clock, which time
  // synchronisation or a user may step, and the steady clock, which never
  // steps. The shader clock runs on the steady one, so a step of the system
  // clock mid-show re-times no puff.
  struct MachineClocks {
    int64_t systemNanoseconds = 0;
    int64_t steadyNanoseconds = 0;
  };

  // Starts the shader clock now.
  FrameClock();

  // A time that is not a finite number is ignored, so it reaches neither the
  // demonstration clock nor any field.
  void SetHostTime(double seconds) {
    if (std::isfinite(seconds)) hostTime_ = seconds;
  }
  void SetBeatInfo(float bpm, float barPhase) {
    bpm_ = bpm;
    barPhase_ = barPhase;
  }

  // Once per processed frame, before any uniform is sent.
  void Advance() { Advance(DemoClockRequested(), ReadMachineClocks().steadyNanoseconds); }
  // The same with the mode and the steady clock's reading given.
  void Advance(bool demoClock, int64_t steadyNanoseconds);

  float Time() const { return time_; }
  // The whole shader clock: seconds since the object was made (demonstration
  // clock: the host time wrapped at the period) = TimeSeconds() + TimeFraction(),
  // with the fraction in [0, 1).
  int32_t TimeSeconds() const { return timeSeconds_; }
  float TimeFraction() const { return timeFraction_; }
  float DeltaTime() const { return deltaTime_; }
  int32_t Frame() const { return frame_; }
  double HostTime() const { return hostTime_; }
  float Bpm() const { return bpm_; }
  float BarPhase() const { return barPhase_; }

  // Whether FX_DEMO_CLOCK was present the first time any clock asked; read
  // once per process.
  static bool DemoClockRequested();
  // The machine's clocks, unless a test has put clocks of its own in their
  // place (null gives the machine's back).
  static MachineClocks ReadMachineClocks();
  using MachineClockSource = MachineClocks (*)();
  static void SetMachineClockSource(MachineClockSource source);

  // The start timestamp, for tests that drive Advance with readings of their own.
  int64_t StartNanoseconds() const { return startNanoseconds_; }

 private:
  int64_t startNanoseconds_;
  float time_ = 0.0f;
  int32_t timeSeconds_ = 0;
  float timeFraction_ = 0.0f;
  float deltaTime_ = 0.0f;
  float previousTime_ = 0.0f;
  int64_t previousElapsed_ = 0;  // steady-clock nanoseconds since start, unwrapped
  int32_t frame_ = 0;
  double hostTime_ = 0.0;
  float bpm_ = 120.0f;
  float barPhase_ = 0.0f;
};

}  // namespace sdk
