// fxview's host: the window, the plug-in session with its stage (input
// texture, output framebuffer, plain copy), the input source and the panel.
// Each frame: the transport moves, the input is read, the plug-in draws into
// its framebuffer the size of the view, and the view and panel are drawn.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "tools/fxrender/frame_sink.h"
#include "tools/fxrender/frame_source.h"
#include "tools/fxrender/host_stage.h"
#include "tools/fxrender/parameters.h"
#include "tools/fxrender/plugin_session.h"
#include "tools/fxview/gpu_timer.h"
#include "tools/fxview/output_view.h"
#include "tools/fxview/transport.h"
#include "tools/fxview/viewer_options.h"
#include "tools/fxview/viewer_window.h"

namespace fxview {

class Viewer {
 public:
  explicit Viewer(ViewerOptions options);
  // Runs until the window closes, or in the scripted mode until the time is
  // played; returns the process's exit status.
  int Run();

 private:
  bool Start(std::string* error);
  void Stop();
  // Failures leave a message in the window; the viewer goes on with the
  // plain copy.
  bool LoadPlugin(const std::string& path, const std::vector<fxrender::ParameterSetting>& settings,
                  const std::string& preset);
  bool OpenInput(const std::string& path);
  void UseDroppedFiles();
  void DrawFrame(double wallSeconds);
  void ReadInputFrame();
  void DrawPanel();
  void DrawTransportAndView();
  void DrawNumbers();
  void DrawMessageAndHelp();
  void HandleShortcuts();
  bool SaveOutput(const std::string& path, std::string* error) const;
  bool SaveWindow(const std::string& path, std::string* error) const;
  void TakeScreenshots();
  void ToggleRecording();
  void Fail(const std::string& message);
  void Tell(const std::string& message);
  // Where the output goes in the view area of the given size.
  ViewRect PlaceOutput(uint32_t areaWidth, uint32_t areaHeight) const;
  uint32_t ViewWidth() const;
  uint32_t ViewHeight() const;

  ViewerOptions options_;
  std::unique_ptr<ViewerWindow> window_;
  std::unique_ptr<fxrender::PluginSession> session_;
  std::string pluginName_;
  std::vector<fxrender::ParameterValue> values_;
  std::unique_ptr<fxrender::FrameSource> source_;
  std::string inputPath_;
  fxrender::HostStage stage_;
  OutputView view_;
  ViewSettings viewSettings_;
  // The plug-in's viewport follows the view area, as hosts resize theirs, or
  // keeps its size and is shown 1:1 or fitted.
  enum class Viewport { kFollowsWindow, kFixedOneToOne, kFixedFit };
  Viewport viewport_ = Viewport::kFollowsWindow;
  Transport transport_;
  GpuTimer pluginTimer_;
  GpuTimer copyTimer_;
  std::unique_ptr<fxrender::FrameSink> recording_;
  uint32_t recordedFrames_ = 0;
  uint32_t screenshotCount_ = 0;

  std::string message_;  // the last failure or result, shown over the view
  bool messageIsError_ = false;
  bool screenshotRequested_ = false;
  bool failed_ = false;  // any failure, for the scripted mode's exit status
  bool showHelp_ = false;
  std::string pluginPathField_;
  std::string presetPathField_ = "fxview_preset.json";
  float colour_[3] = {0.2f, 0.2f, 0.2f};
  int backgroundChoice_ = 0;

  // Frame times for the numbers and the plot.
  std::deque<float> frameMs_;
  double fps_ = 0.0;
  double viewerCpuMs_ = 0.0;  // the viewer's own work, last frame
  double viewerCpuTotalMs_ = 0.0;
  uint32_t framesDrawn_ = 0;
};

}  // namespace fxview
