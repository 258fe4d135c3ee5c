/*
 * Runs the viewer's window from start to exit. Run calls Start, then DrawFrame and Present until
 * the window is to close, then Stop. Within a frame, host time moves first and may bring a new
 * input picture, the stage draws a plain copy and the plug-in's output, and the panel is laid over
 * the result. The panel, shortcuts and dropped files change the shared state (session_, values_,
 * transport_, the view settings). session_ and values_ belong together: values_ is indexed by the
 * session's parameters and is replaced or cleared with it.
 */
#include "tools/fxview/viewer.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "tools/fxrender/preset.h"
#include "tools/fxview/panel_layout.h"
#include "tools/fxview/parameter_panel.h"
#include "tools/hostkit/png_file.h"

namespace fxview {
namespace {

// Length of the frame-time plot: at 60 frames a second, 300 frames are five seconds.
constexpr size_t kPlottedFrames = 300;
constexpr float kMessageWidth = 360.0f;

// CPU time of this thread: the viewer's own work, without what llvmpipe's
// threads draw meanwhile.
double ThreadCpuMilliseconds() {
#if defined(_WIN32)
  // No measurement on this platform, so the CPU figures in the panel and the closing summary read
  // 0.
  return 0.0;
#else
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
#endif
}

bool IsPluginFile(const std::string& path) {
  const std::string extension = std::filesystem::path(path).extension().string();
  return extension == ".so" || extension == ".dll" || extension == ".bundle";
}

bool IsPresetFile(const std::string& path) {
  return std::filesystem::path(path).extension().string() == ".json";
}

// Indexed by backgroundChoice_ and passed to ParseBackground by name. DrawTransportAndView tests
// for index 3, so "colour" has to stay fourth.
const char* const kBackgroundNames[] = {"checker", "black", "white", "colour"};

}  // namespace

// transport_ is built from options_, not from the parameter that was just moved from, so options_
// must be declared before it in the class.
Viewer::Viewer(ViewerOptions options)
    : options_(std::move(options)), transport_(options_.fps, options_.fixedStep) {}

// The window's width less the panel, held at 0 because the unsigned subtraction would wrap: 1660
// gives 1280, 300 gives 0. DrawFrame neither resizes nor draws the view at 0.
uint32_t Viewer::ViewWidth() const {
  const uint32_t width = window_->FramebufferWidth();
  return width > static_cast<uint32_t>(layout::kPanelWidth)
             ? width - static_cast<uint32_t>(layout::kPanelWidth)
             : 0;
}

uint32_t Viewer::ViewHeight() const { return window_->FramebufferHeight(); }

// Shows the message and also sets failed_, which nothing here clears again: a later Tell replaces
// the text, but a scripted run still exits with 1.
void Viewer::Fail(const std::string& message) {
  std::fprintf(stderr, "fxview: %s\n", message.c_str());
  message_ = message;
  messageIsError_ = true;
  failed_ = true;
}

void Viewer::Tell(const std::string& message) {
  message_ = message;
  messageIsError_ = false;
}

// The window comes first because the view's program needs its GL context. The input is opened
// before the plug-in so that LoadPlugin has a source to read a picture from.
bool Viewer::Start(std::string* error) {
  window_ =
      ViewerWindow::Open(options_.width + layout::kPanelWidth, options_.height, "fxview", error);
  if (!window_ || !view_.Create(error)) return false;
  if (ViewWidth() != options_.width || ViewHeight() != options_.height) {
    *error = "the window system gave a " + std::to_string(window_->FramebufferWidth()) + "x" +
             std::to_string(window_->FramebufferHeight()) + " window, not the size asked for";
    return false;
  }
  OpenInput(options_.input);
  // Only a failure is worth a message at the start.
  if (LoadPlugin(options_.pluginPath, options_.settings, options_.preset)) message_.clear();
  // A plug-in that fails to load does not by itself end the start; a stage without a framebuffer
  // does, and message_ then holds the reason.
  if (stage_.Output().Fbo() == 0) {
    *error = message_;
    return false;
  }
  return true;
}

// A running recording is finished first, while everything it reports on still exists. The window
// goes last, since the releases before it need its GL context.
void Viewer::Stop() {
  if (recording_) ToggleRecording();
  stage_.Close();
  if (session_) session_->Close();
  session_.reset();
  view_.Release();
  pluginTimer_.Release();
  copyTimer_.Release();
  window_.reset();
}

// The old plug-in is closed before the new one is tried, so a failed load leaves none rather than
// the previous one. The new session stays in a local until its values are resolved and the stage
// has accepted it; only then does it become session_.
bool Viewer::LoadPlugin(const std::string& path,
                        const std::vector<fxrender::ParameterSetting>& settings,
                        const std::string& preset) {
  stage_.Close();
  if (session_) session_->Close();
  session_.reset();
  values_.clear();
  pluginName_ = "(no plug-in)";

  std::string error;
  const std::string chosen = fxrender::ChoosePluginPath(path, &error);
  pluginPathField_ = chosen.empty() ? path : chosen;
  std::unique_ptr<fxrender::PluginSession> session;
  if (!chosen.empty()) session = fxrender::PluginSession::Open(chosen, &error, "fxview");
  if (session) {
    std::optional<std::vector<fxrender::ParameterValue>> values =
        fxrender::ResolveValuesWithPreset(session->Parameters(), preset, settings, &error);
    if (values) {
      values_ = std::move(*values);
    } else {
      session->Close();
      session.reset();
    }
  }
  // Called with a null session too, so that after a failed load DrawFrame still has a stage to
  // draw the copy with.
  const bool attached = stage_.Attach(ViewWidth(), ViewHeight(), session.get(), &error);
  if (!attached && session) {
    session->Close();
    session.reset();
  }
  if (!session) {
    // The values may already have been filled in when attaching failed; without a session they
    // would belong to nothing.
    values_.clear();
    Fail(error);
    ReadInputFrame();
    return false;
  }
  const std::optional<hostkit::PluginInfo> info = session->Host().Info();
  pluginName_ = info ? info->name : chosen;
  session_ = std::move(session);
  Tell("loaded " + pluginName_ + " from " + chosen);
  // The stage made its input texture afresh.
  ReadInputFrame();
  return true;
}

// The new source replaces the old one only once it is open, so a file that cannot be read leaves
// the current input playing. The frame index goes back to 0, but the host time runs on.
bool Viewer::OpenInput(const std::string& path) {
  std::string error;
  std::optional<uint32_t> width;
  std::optional<uint32_t> height;
  // The built-in scene is drawn at the view's size, as fxrender draws it at
  // the output's.
  if (path.empty()) {
    width = window_ ? ViewWidth() : options_.width;
    height = window_ ? ViewHeight() : options_.height;
  }
  std::unique_ptr<fxrender::FrameSource> source =
      fxrender::OpenFrameSource(path, width, height, options_.fps, &error);
  if (!source) {
    Fail(error);
    return false;
  }
  source_ = std::move(source);
  inputPath_ = path;
  transport_.RestartFrames();
  ReadInputFrame();
  return true;
}

// Loads the picture for the transport's current frame into the stage. With a 100-frame file, index
// 100 reopens the file and restarts at 0. A source without a frame count never loops, and on an
// error the stage is not given a new picture.
void Viewer::ReadInputFrame() {
  if (!source_) return;
  const std::optional<uint32_t> count = source_->FrameCount();
  // Files loop: past the last frame the input starts again.
  if (count && transport_.FrameIndex() >= *count) {
    std::string error;
    std::unique_ptr<fxrender::FrameSource> again =
        fxrender::OpenFrameSource(inputPath_, std::nullopt, std::nullopt, options_.fps, &error);
    if (!again) {
      Fail(error);
      return;
    }
    source_ = std::move(again);
    transport_.RestartFrames();
  }
  hostkit::Image picture;
  std::string error;
  if (!source_->Frame(transport_.FrameIndex(), transport_.Seconds(), &picture, &error)) {
    Fail(error);
    return;
  }
  stage_.LoadInput(picture);
}

// Paths are handled in the order they were dropped, so a plug-in followed by a preset applies the
// preset to the new plug-in. A path that is neither is opened as input.
void Viewer::UseDroppedFiles() {
  for (const std::string& path : window_->TakeDroppedPaths()) {
    if (IsPluginFile(path)) {
      LoadPlugin(path, {}, "");
    } else if (IsPresetFile(path)) {
      presetPathField_ = path;
      std::string error;
      const auto values =
          session_ ? fxrender::ResolveValuesWithPreset(session_->Parameters(), path, {}, &error)
                   : std::nullopt;
      // Values are resolved apart and copied only on success; a bad preset leaves the current ones
      // untouched.
      if (values) values_ = *values;
      if (!values) Fail(session_ ? error : "no plug-in to apply " + path + " to");
    } else {
      OpenInput(path);
    }
  }
}

// The plug-in is drawn before the panel, so a slider moved in this frame reaches it in the next
// one.
void Viewer::DrawFrame(double wallSeconds) {
  window_->BeginFrame();
  UseDroppedFiles();
  const uint32_t width = ViewWidth();
  const uint32_t height = ViewHeight();
  // Only this viewport mode resizes the stage; the fixed ones keep the size it had when they were
  // chosen. A recording is ended first because its file was opened for the old size, and the
  // built-in scene is opened again because it is made for one size.
  if (viewport_ == Viewport::kFollowsWindow && width > 0 && height > 0 &&
      (width != stage_.Output().Width() || height != stage_.Output().Height())) {
    if (recording_) ToggleRecording();
    std::string error;
    if (!stage_.Resize(width, height, &error)) Fail(error);
    if (inputPath_.empty()) OpenInput("");
  }
  // While time stands still the input is not read again, but the plug-in below is still drawn, so
  // parameter changes show during a pause.
  if (transport_.Advance(wallSeconds)) ReadInputFrame();

  // The plain copy is timed as the yardstick for the plug-in's own time; DrawNumbers shows the
  // ratio.
  copyTimer_.Begin();
  stage_.DrawCopy();
  copyTimer_.End();
  if (session_) {
    session_->SendFrameState(values_, transport_.Seconds(), options_.bpm);
    std::string error;
    pluginTimer_.Begin();
    const bool drawn = stage_.DrawPlugin(&error);
    pluginTimer_.End();
    if (!drawn) Fail(error);
  }

  // Measured from here to the end of the interface, so the plug-in's drawing, screenshots and
  // recording stay out of the figure.
  const double cpuStart = ThreadCpuMilliseconds();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, static_cast<GLsizei>(window_->FramebufferWidth()), static_cast<GLsizei>(height));
  glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  if (width > 0 && height > 0) {
    view_.Draw(stage_.Output().Texture(), stage_.Input(), PlaceOutput(width, height),
               viewSettings_);
  }
  DrawPanel();
  DrawMessageAndHelp();
  HandleShortcuts();
  window_->RenderInterface();
  viewerCpuMs_ = ThreadCpuMilliseconds() - cpuStart;
  viewerCpuTotalMs_ += viewerCpuMs_;

  // Taken after the interface is rendered, so the window's picture includes the panel.
  if (screenshotRequested_) TakeScreenshots();
  if (recording_) {
    std::string error;
    // One frame is written per drawn frame, moving or not, so a pause is recorded as a still.
    // After a failed write the recording is dropped without Finish.
    if (!recording_->Write(recordedFrames_++, stage_.ReadOutput(), &error)) {
      Fail(error);
      recording_.reset();
    }
  }
  ++framesDrawn_;
}

// Returns where the output goes in window pixels, with y from the bottom. For a 1280x720 output in
// a 640x720 area, fit takes the smaller of 0.5 and 1.0 and gives 640x360 at x 380, y 180. Fit also
// enlarges a small output. At 1:1 the same output gets x = 380 - 320 = 60.
ViewRect Viewer::PlaceOutput(uint32_t areaWidth, uint32_t areaHeight) const {
  const double outputWidth = stage_.Output().Width();
  const double outputHeight = stage_.Output().Height();
  double scale = 1.0;
  switch (viewport_) {
    case Viewport::kFollowsWindow:
      return ViewRect{layout::kPanelWidth, 0, static_cast<int>(areaWidth),
                      static_cast<int>(areaHeight)};
    case Viewport::kFixedFit:
      scale = std::min(areaWidth / outputWidth, areaHeight / outputHeight);
      break;
    case Viewport::kFixedOneToOne:
      break;
  }
  const int width = static_cast<int>(std::lround(outputWidth * scale));
  const int height = static_cast<int>(std::lround(outputHeight * scale));
  // Centred; a larger picture is cut at the area's edges.
  return ViewRect{layout::kPanelWidth + (static_cast<int>(areaWidth) - width) / 2,
                  (static_cast<int>(areaHeight) - height) / 2, width, height};
}

void Viewer::DrawPanel() {
  ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
  ImGui::SetNextWindowSize(
      ImVec2(static_cast<float>(layout::kPanelWidth), static_cast<float>(ViewHeight())));
  ImGui::Begin("Panel", nullptr,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBringToFrontOnFocus);
  using namespace layout;
  ImGui::SetCursorPos(ImVec2(kLeft, RowTop(kTitleRow) + 3.0f));
  ImGui::Text("%s    (F1: help)", pluginName_.c_str());

  ImGui::SetCursorPos(ImVec2(kLeft, RowTop(kPluginRow)));
  if (ImGui::Button("Load plug-in", ImVec2(kButtonWidth * 2 + 6, 0.0f))) {
    // This happens midway through the panel. The rows below look at session_ and values_ afresh,
    // so they show the new plug-in, or none, in this same frame.
    LoadPlugin(pluginPathField_, {}, "");
  }
  ImGui::SetCursorPos(ImVec2(kPathLeft, RowTop(kPluginRow)));
  ImGui::SetNextItemWidth(kPanelWidth - kPathLeft - kLeft);
  ImGui::InputText("##plugin", &pluginPathField_, ImGuiInputTextFlags_AutoSelectAll);

  ImGui::SetCursorPos(ImVec2(kLeft, RowTop(kPresetRow)));
  // Button is evaluated before session_ so that it is drawn even without a plug-in; a click then
  // does nothing.
  if (ImGui::Button("Save preset", ImVec2(kButtonWidth, 0.0f)) && session_) {
    std::string error;
    if (fxrender::WritePreset(presetPathField_, pluginName_, session_->Parameters(), values_,
                              &error)) {
      Tell("saved " + presetPathField_);
    } else {
      Fail(error);
    }
  }
  ImGui::SetCursorPos(ImVec2(kLeft + kButtonWidth + 6, RowTop(kPresetRow)));
  if (ImGui::Button("Load preset", ImVec2(kButtonWidth, 0.0f)) && session_) {
    std::string error;
    const auto values =
        fxrender::ResolveValuesWithPreset(session_->Parameters(), presetPathField_, {}, &error);
    if (values) {
      values_ = *values;
      Tell("loaded " + presetPathField_);
    } else {
      Fail(error);
    }
  }
  ImGui::SetCursorPos(ImVec2(kPathLeft, RowTop(kPresetRow)));
  ImGui::SetNextItemWidth(kPanelWidth - kPathLeft - kLeft);
  ImGui::InputText("##preset", &presetPathField_, ImGuiInputTextFlags_AutoSelectAll);

  ImGui::SetCursorPos(ImVec2(kLeft, RowTop(kResetAllRow)));
  if (ImGui::Button("Reset all", ImVec2(kButtonWidth, 0.0f)) && session_) {
    ResetAll(session_->Parameters(), values_);
  }
  // The result is not needed: DrawFrame sends all values each frame, changed or not.
  if (session_) DrawParameterRows(session_->Parameters(), values_);
  const size_t rows = session_ ? session_->Parameters().size() : 0;
  // What follows moves down with the number of parameters: five of them put it at row 9, 8 + 9 *
  // 24 + 4 = 228 pixels from the top.
  ImGui::SetCursorPos(ImVec2(kLeft, RowTop(kFirstParameterRow + static_cast<int>(rows)) + 4.0f));
  DrawTransportAndView();
  DrawNumbers();
  ImGui::End();
}

void Viewer::DrawTransportAndView() {
  ImGui::Separator();
  if (ImGui::Button(transport_.playing ? "Pause" : "Play")) transport_.TogglePlaying();
  ImGui::SameLine();
  if (ImGui::Button("Step")) transport_.Step();
  ImGui::SameLine();
  if (ImGui::Button("-10 s")) transport_.Jump(-10.0);
  ImGui::SameLine();
  if (ImGui::Button("+10 s")) transport_.Jump(10.0);
  ImGui::SameLine();
  ImGui::Text("%.2f s", transport_.Seconds());
  ImGui::SetNextItemWidth(layout::kControlWidth);
  // The slider edits a float while the transport keeps a double. Writing back only on a change
  // keeps the conversion from altering an untouched speed; the tempo below works the same way.
  float speed = static_cast<float>(transport_.speed);
  if (ImGui::SliderFloat("Speed", &speed, 0.1f, 4.0f, "%.2f x")) transport_.speed = speed;
  ImGui::SetNextItemWidth(layout::kControlWidth);
  float bpm = static_cast<float>(options_.bpm);
  if (ImGui::SliderFloat("Tempo (bpm)", &bpm, 20.0f, 300.0f, "%.0f")) options_.bpm = bpm;
  ImGui::Checkbox("Fixed step (1/fps a frame)", &transport_.fixedStep);

  ImGui::Separator();
  ImGui::SetNextItemWidth(layout::kControlWidth);
  // The named backgrounds are applied when the choice changes. Choice 3 is applied every frame,
  // since colour_ can be edited without the list changing.
  if (ImGui::Combo("Background", &backgroundChoice_, kBackgroundNames,
                   IM_ARRAYSIZE(kBackgroundNames)) ||
      backgroundChoice_ == 3) {
    const std::optional<fxrender::Background> named =
        fxrender::ParseBackground(kBackgroundNames[backgroundChoice_]);
    if (named) viewSettings_.background = *named;
  }
  if (backgroundChoice_ == 3) {
    ImGui::ColorEdit3("Colour", colour_);
    viewSettings_.background.checkerboard = false;
    for (int channel = 0; channel < 3; ++channel) {
      // Rounded to the nearest byte: 0.5 becomes 127.5 and then 128. The clamp keeps the result
      // within what a byte holds.
      viewSettings_.background.rgb[channel] =
          static_cast<uint8_t>(std::lround(std::clamp(colour_[channel], 0.0f, 1.0f) * 255.0f));
    }
  }
  // The list's index is cast straight to Viewport, so these labels must stay in the order of its
  // enumerators.
  static const char* const kViewports[] = {"follows the window", "fixed, 1:1", "fixed, fit"};
  int viewport = static_cast<int>(viewport_);
  ImGui::SetNextItemWidth(layout::kControlWidth);
  if (ImGui::Combo("Viewport", &viewport, kViewports, IM_ARRAYSIZE(kViewports))) {
    viewport_ = static_cast<Viewport>(viewport);
  }
  ImGui::Checkbox("Split: input | output", &viewSettings_.split);
  if (viewSettings_.split) {
    ImGui::SetNextItemWidth(layout::kControlWidth);
    ImGui::SliderFloat("Split at", &viewSettings_.splitAt, 0.0f, 1.0f, "%.2f");
  }
}

void Viewer::DrawNumbers() {
  ImGui::Separator();
  const double plugin = pluginTimer_.LastMilliseconds();
  const double copy = copyTimer_.LastMilliseconds();
  // A timer without a finished measurement is negative and is shown as 0. The ratio is worked out
  // only for a positive copy time: 2 ms over 0.5 ms reads 4.0 x.
  ImGui::Text("plug-in %.2f ms  copy %.2f ms  (%.1f x)", std::max(plugin, 0.0), std::max(copy, 0.0),
              copy > 0.0 ? plugin / copy : 0.0);
  ImGui::Text("%.1f frames/s  viewer CPU %.2f ms/frame", fps_, viewerCpuMs_);
  // Copied because PlotLines needs one contiguous array, which a queue popped at the front does
  // not offer.
  std::vector<float> plotted(frameMs_.begin(), frameMs_.end());
  ImGui::PlotLines("##frames", plotted.data(), static_cast<int>(plotted.size()), 0,
                   "frame ms, last seconds", 0.0f, FLT_MAX,
                   ImVec2(static_cast<float>(layout::kPanelWidth - 2 * layout::kLeft), 50.0f));
  if (recording_) ImGui::TextColored(ImVec4(1, 0.3f, 0.3f, 1), "recording (R to stop)");
}

void Viewer::DrawMessageAndHelp() {
  const float left = static_cast<float>(layout::kPanelWidth) + 10.0f;
  if (!message_.empty()) {
    ImGui::SetNextWindowPos(ImVec2(left, 10.0f));
    // A height of 0 lets the window fit the wrapped text.
    ImGui::SetNextWindowSize(ImVec2(kMessageWidth, 0.0f));
    ImGui::Begin("Message", nullptr, ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize);
    const ImVec4 colour =
        messageIsError_ ? ImVec4(1.0f, 0.35f, 0.35f, 1.0f) : ImVec4(0.6f, 1.0f, 0.6f, 1.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    // Passed through "%s" so that a percent sign in a path is not read as a format.
    ImGui::TextWrapped("%s", message_.c_str());
    ImGui::PopStyleColor();
    if (ImGui::Button("Dismiss")) message_.clear();
    ImGui::End();
  }
  if (!showHelp_) return;
  ImGui::SetNextWindowPos(ImVec2(left, 120.0f));
  // Handing over showHelp_ gives the window a close button that clears the same flag F1 toggles.
  ImGui::Begin("Help (F1)", &showHelp_, ImGuiWindowFlags_AlwaysAutoResize);
  ImGui::TextUnformatted(
      "Space       play / pause\n"
      "Right       one step\n"
      "Up / Down   faster / slower\n"
      "S           screenshot: output (PNG with alpha) and window,\n"
      "            fxview_output_NNN.png, fxview_window_NNN.png\n"
      "R           record the output to fxview_NNN.mov (alpha kept)\n"
      "F1          this help\n"
      "Ctrl+Q      quit\n"
      "\n"
      "Ctrl+click or double-click a slider to type a value.\n"
      "Drop a video, a PNG, a preset (.json) or a plug-in on the window.");
  ImGui::End();
}

void Viewer::HandleShortcuts() {
  // Taken before the check below, so keys typed into a field are discarded instead of acting as
  // shortcuts once the field loses focus.
  const std::vector<ViewerWindow::KeyPress> presses = window_->TakeKeyPresses();
  // Keys typed into a text field or a slider's entry are theirs.
  if (ImGui::GetIO().WantCaptureKeyboard) return;
  for (const ViewerWindow::KeyPress& press : presses) {
    switch (press.key) {
      case GLFW_KEY_SPACE:
        transport_.TogglePlaying();
        break;
      case GLFW_KEY_RIGHT:
        transport_.Step();
        break;
      case GLFW_KEY_UP:
        // Doubles up to 4 and halves down to 0.125, so from 1 it takes two presses to the top and
        // three to the bottom.
        transport_.speed = std::min(transport_.speed * 2, 4.0);
        break;
      case GLFW_KEY_DOWN:
        transport_.speed = std::max(transport_.speed / 2, 0.125);
        break;
      case GLFW_KEY_S:
        // Only a request: DrawFrame takes the shot later in the same frame, once the interface is
        // rendered. Ctrl+S makes none.
        screenshotRequested_ = !press.ctrl;
        break;
      case GLFW_KEY_R:
        ToggleRecording();
        break;
      case GLFW_KEY_F1:
        showHelp_ = !showHelp_;
        break;
      case GLFW_KEY_Q:
        if (press.ctrl) window_->RequestClose();
        break;
      default:
        break;
    }
  }
}

bool Viewer::SaveOutput(const std::string& path, std::string* error) const {
  std::unique_ptr<fxrender::FrameSink> png = fxrender::OpenPngOutput(path, 1, error);
  // Stops at the first step that fails, with that step's error. The picture counts as saved only
  // after Finish succeeds.
  return png && png->Write(0, stage_.ReadOutput(), error) && png->Finish(error);
}

bool Viewer::SaveWindow(const std::string& path, std::string* error) const {
  return hostkit::WritePng(path, window_->ReadPixels(), error);
}

void Viewer::TakeScreenshots() {
  screenshotRequested_ = false;
  char name[64];
  // Recordings draw on the same counter, so a recording started after screenshot 001 is named
  // fxview_002.mov.
  std::snprintf(name, sizeof name, "%03u.png", ++screenshotCount_);
  std::string error;
  const std::string output = std::string("fxview_output_") + name;
  const std::string whole = std::string("fxview_window_") + name;
  if (SaveOutput(output, &error) && SaveWindow(whole, &error)) {
    Tell("saved " + output + " and " + whole);
  } else {
    Fail(error);
  }
}

// Ends a running recording or starts a new one. At the end the name is taken before the sink goes,
// and the sink is dropped even if Finish fails. At the start the size, rate and background are
// fixed for the whole file.
void Viewer::ToggleRecording() {
  std::string error;
  if (recording_) {
    const std::string name = recording_->Description();
    if (recording_->Finish(&error)) {
      Tell("recorded " + std::to_string(recordedFrames_) + " frames to " + name);
    } else {
      Fail(error);
    }
    recording_.reset();
    return;
  }
  char name[64];
  std::snprintf(name, sizeof name, "fxview_%03u.mov", ++screenshotCount_);
  fxrender::SinkSettings settings{stage_.Output().Width(), stage_.Output().Height(), options_.fps,
                                  1, viewSettings_.background};
  recording_ = fxrender::OpenOutput(fxrender::OutputKind::kMov, name, settings, &error);
  // Doubles as the index of the next frame to write, so it has to restart with each file.
  recordedFrames_ = 0;
  if (!recording_) Fail(error);
}

int Viewer::Run() {
  std::string error;
  if (!Start(&error)) {
    std::fprintf(stderr, "fxview: %s\n", error.c_str());
    Stop();
    return 1;
  }
  const bool scripted = options_.seconds.has_value();
  // 2.5 seconds at 30 fps are 75 frames; the lower limit of 1 means even 0 seconds draws a frame.
  const uint32_t scriptedFrames =
      scripted ? static_cast<uint32_t>(std::max(1.0, std::round(*options_.seconds * options_.fps)))
               : 0;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  Clock::time_point last = start;
  while (!window_->ShouldClose()) {
    const Clock::time_point now = Clock::now();
    const double wallSeconds = std::chrono::duration<double>(now - last).count();
    last = now;
    // The first pass has no earlier frame to measure from, so it is left out of the plot and the
    // rate.
    if (framesDrawn_ > 0) {
      frameMs_.push_back(static_cast<float>(wallSeconds * 1e3));
      if (frameMs_.size() > kPlottedFrames) frameMs_.pop_front();
      // A running average that gives the newest frame a tenth: at 60, one frame of 20 ms gives 54
      // + 5 = 59. A zero interval is skipped to avoid dividing by it.
      fps_ = wallSeconds > 0.0 ? 0.9 * fps_ + 0.1 / wallSeconds : fps_;
    }
    DrawFrame(wallSeconds);
    // With a fixed step the end is a count of frames, otherwise the host time reached. Since the
    // first frame is at time 0, the 75th at 30 fps and normal speed is at 74/30 s.
    if (scripted && (options_.fixedStep ? framesDrawn_ >= scriptedFrames
                                        : transport_.Seconds() >= *options_.seconds)) {
      if (!options_.screenshot.empty() && !SaveOutput(options_.screenshot, &error)) Fail(error);
      if (!options_.windowScreenshot.empty() && !SaveWindow(options_.windowScreenshot, &error)) {
        Fail(error);
      }
      // The loop condition sees this on its next check, so the last frame is still presented.
      window_->RequestClose();
    }
    window_->Present();
    // The frame count tells a script driving the window when its input has
    // been seen; the rate is for people.
    char title[160];
    std::snprintf(title, sizeof title, "fxview: %s, frame %u, %.1f frames/s", pluginName_.c_str(),
                  framesDrawn_, fps_);
    window_->SetTitle(title);
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  // Printed before Stop, which closes the stage whose size is reported.
  std::fprintf(stderr,
               "fxview: %u frames at %ux%u in %.1f s (%.1f frames/s); viewer CPU %.3f ms per "
               "frame (mean)\n",
               framesDrawn_, stage_.Output().Width(), stage_.Output().Height(), elapsed,
               elapsed > 0.0 ? framesDrawn_ / elapsed : 0.0,
               framesDrawn_ > 0 ? viewerCpuTotalMs_ / framesDrawn_ : 0.0);
  Stop();
  // Read after Stop because finishing a recording there can still fail. An interactive run returns
  // 0 even if errors were shown.
  return scripted && failed_ ? 1 : 0;
}

}  // namespace fxview
