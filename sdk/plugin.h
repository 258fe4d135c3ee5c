// A plug-in object as the host drives it: the host's calls for GL set-up and
// teardown, frames, time, beat, resize and parameter values.
#pragma once

#include <cstdint>
#include <string>

#include "sdk/ffgl_abi.h"
#include "sdk/frame_clock.h"
#include "sdk/host_beat.h"
#include "sdk/plugin_manager.h"

using FFResult = uint32_t;
constexpr FFResult FF_SUCCESS = ffgl::kSuccess;
constexpr FFResult FF_FAIL = ffgl::kFailure;

class CFFGLPlugin : public CFFGLPluginManager {
 public:
  virtual FFResult InitGL(const ffgl::Viewport& viewport) = 0;
  virtual FFResult DeInitGL() = 0;
  virtual FFResult ProcessOpenGL(const ffgl::ProcessOpenGLStruct& frame) = 0;

  void SetTime(double seconds) { clock_.SetHostTime(seconds); }
  // From any thread, frames drawing or not; the next frame takes it.
  void SetBeatInfo(float bpm, float barPhase) { hostBeat_.Store(bpm, barPhase); }
  void Resize(const ffgl::Viewport& viewport) { viewport_ = viewport; }
  void Connect() { connected_ = true; }
  void Disconnect() { connected_ = false; }
  bool IsConnected() const { return connected_; }

  const ffgl::Viewport& GetViewport() const { return viewport_; }
  const sdk::FrameClock& Clock() const { return clock_; }

  // The text shown for a parameter's current value; empty for a bad index.
  const char* ParameterDisplayText(size_t index);

 protected:
  CFFGLPlugin() = default;
  sdk::FrameClock& MutableClock() { return clock_; }
  // At the start of a frame: the host's latest tempo and bar phase become the
  // clock's for the whole frame.
  void TakeHostBeat() {
    const sdk::HostBeat::Beat beat = hostBeat_.Load();
    clock_.SetBeatInfo(beat.bpm, beat.barPhase);
  }
  void SetViewport(const ffgl::Viewport& viewport) { viewport_ = viewport; }

 private:
  sdk::FrameClock clock_;
  sdk::HostBeat hostBeat_;
  ffgl::Viewport viewport_{0, 0, 0, 0};
  bool connected_ = false;
  std::string displayText_;
};
