// The real window driven as a person drives it, through xdotool on the test's
// X display: values typed into the panel's sliders, a choice from a list, the
// preset buttons, the S key, a plug-in that fails loaded and then a working
// one again. What changed is read back from fxview's own screenshots (S) and
// preset files. The viewer runs on the fixed step and the demonstration
// clock, so its time is counted in frames: every press is held, and every
// step waits, for frames counted in the window's title, and a quiet or a busy
// machine draws the same pictures, only sooner or later.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/fxview/fxview_test_support.h"
#include "tests/gl/fxrender_test_support.h"
#include "tools/fxview/panel_layout.h"

namespace {

using namespace fxview::layout;
using namespace std::chrono_literals;

constexpr int kViewWidth = 160;
// The viewer's fixed step: host time moves 1/30 s a frame.
constexpr int kFramesPerSecond = 30;
// Tall enough for every parameter row and the Material list opened below it.
constexpr int kViewHeight = 720;
// Rows of the parameters the test uses (their host indices).
constexpr int kAmount = 0;
constexpr int kMaterial = 15;
// "Solid" in the Material list, and the list's line pitch in pixels.
constexpr int kSolidItem = 3;
constexpr int kListPitch = 17;

int ParameterRowMiddle(int parameter) {
  return static_cast<int>(RowTop(kFirstParameterRow + parameter)) + 9;
}

std::string ReadText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

class DrivenViewer {
 public:
  // Starts fxview in the folder (its screenshots land there).
  DrivenViewer(const std::string& folder, const std::vector<std::string>& arguments)
      : folder_(folder) {
    WaitForDisplay();
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(folder.c_str()) != 0) _exit(127);
      std::vector<char*> argv;
      argv.push_back(const_cast<char*>(fxviewtest::kFxview.c_str()));
      for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
      }
      argv.push_back(nullptr);
      const std::string log = folder + "/fxview.log";
      if (!std::freopen(log.c_str(), "w", stderr)) _exit(127);
      // The shader clock follows the host time, which the fixed step counts
      // in frames.
      setenv("FX_DEMO_CLOCK", "", 1);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }

  ~DrivenViewer() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  bool FindWindow() {
    for (int attempt = 0; attempt < 120; ++attempt) {
      window_ = Output("xdotool search --name '^fxview: '");
      if (!window_.empty() && Xdo("windowfocus --sync " + window_ + " 2>/dev/null")) return true;
      std::this_thread::sleep_for(500ms);
    }
    return false;
  }

  // The frame count in the window's title ("fxview: NAME, frame N, ...").
  long Frame() const {
    const std::string title = Output("xdotool getwindowname " + window_);
    const size_t at = title.find(", frame ");
    return at == std::string::npos ? -1 : std::atol(title.c_str() + at + 8);
  }

  // Host time moves 1/30 s a frame: this many seconds of it.
  void Play(int seconds) const { WaitFrames(seconds * kFramesPerSecond); }

  // Until the viewer has drawn `frames` more frames. Only a viewer that
  // draws no frame at all for a minute ends the wait early (the checks after
  // it then fail); a slow one is waited for.
  void WaitFrames(long frames) const {
    long drawn = Frame();
    const long until = drawn + frames;
    int idlePolls = 0;
    while (drawn < until && idlePolls < 600) {
      std::this_thread::sleep_for(100ms);
      const long now = Frame();
      idlePolls = now > drawn ? 0 : idlePolls + 1;
      drawn = now;
    }
  }

  bool Xdo(const std::string& arguments) const {
    return std::system(("xdotool " + arguments).c_str()) == 0;
  }

  // The display xvfb-run started may not take connections yet when the first
  // test begins, and a viewer started then leaves at once ("no window
  // system"). Up to 30 s for the display to answer.
  static void WaitForDisplay() {
    for (int attempt = 0; attempt < 60; ++attempt) {
      if (std::system("xdotool getdisplaygeometry > /dev/null 2>&1") == 0) return;
      std::this_thread::sleep_for(500ms);
    }
  }

  // The first line a command prints.
  static std::string Output(const std::string& command) {
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return "";
    char line[256] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    const std::string text = read ? line : "";
    return text.substr(0, text.find('\n'));
  }

  // Until a frame has begun after an event was sent and so has seen it: the
  // frame in flight when the event was sent may have read its events before.
  void WaitEventSeen() const { WaitFrames(2); }

  // Pointer to a point of the window, then a press and release each seen by
  // a frame of its own.
  void Click(int x, int y, bool withCtrl = false) {
    ASSERT_TRUE(
        Xdo("mousemove --window " + window_ + " " + std::to_string(x) + " " + std::to_string(y)));
    WaitEventSeen();
    if (withCtrl) {
      ASSERT_TRUE(Xdo("keydown ctrl"));
    }
    ASSERT_TRUE(Xdo("mousedown 1"));
    WaitEventSeen();
    ASSERT_TRUE(Xdo("mouseup 1"));
    WaitEventSeen();
    if (withCtrl) {
      ASSERT_TRUE(Xdo("keyup ctrl"));
    }
  }

  void Hold(const std::string& keys) {
    ASSERT_TRUE(Xdo("keydown " + keys));
    WaitEventSeen();
    ASSERT_TRUE(Xdo("keyup " + keys));
    WaitEventSeen();
  }

  // Replaces what the text field (or a slider turned into one) holds: both
  // select all their text when they become active.
  void TypeReplacing(const std::string& text) {
    ASSERT_TRUE(Xdo("type --delay 30 '" + text + "'"));
    WaitEventSeen();
    Hold("Return");
  }

  void TypeIntoSlider(int parameter, const std::string& value) {
    Click(kControlLeft + 60, ParameterRowMiddle(parameter), /*withCtrl=*/true);
    TypeReplacing(value);
  }

  void TypeIntoField(int row, const std::string& text) {
    Click(kPathLeft + 40, static_cast<int>(RowTop(row)) + 9);
    TypeReplacing(text);
  }

  // S over the view: fxview writes fxview_output_NNN.png and
  // fxview_window_NNN.png; waits until they are there.
  std::string Screenshot() {
    ++screenshots_;
    char number[16];
    std::snprintf(number, sizeof number, "%03d", screenshots_);
    // A click on the view ends any entry still active, which would take the key.
    Click(kPanelWidth + 120, 400);
    Hold("s");
    const std::string output = folder_ + "/fxview_output_" + number + ".png";
    const std::string window = folder_ + "/fxview_window_" + number + ".png";
    for (int attempt = 0; attempt < 80; ++attempt) {
      if (std::filesystem::exists(output) && std::filesystem::exists(window)) break;
      std::this_thread::sleep_for(250ms);
    }
    return number;
  }

  int Quit() {
    Hold("ctrl+q");
    int status = 0;
    // Up to a minute to release the plug-in and close.
    for (int attempt = 0; attempt < 600; ++attempt) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(100ms);
    }
    return -1;
  }

 private:
  std::string folder_;
  pid_t pid_ = -1;
  bool exited_ = false;
  std::string window_;
  int screenshots_ = 0;
};

size_t VisibleIn(const std::string& folder, const std::string& number) {
  return fxviewtest::VisiblePixels(fxtest::LoadPng(folder + "/fxview_output_" + number + ".png"));
}

TEST(FxviewDriven, PanelSetsValuesChoosesMaterialsAndKeepsPresets) {
  const std::string folder = fxtest::FreshFolder("driven");
  // Large, short-lived puffs make the smoke's going plain; debris at its
  // most makes the pieces plain.
  DrivenViewer viewer(
      folder, {"--size", std::to_string(kViewWidth) + "x" + std::to_string(kViewHeight),
               "--fixed-step", "--fps", std::to_string(kFramesPerSecond), "--set", "Amount=1",
               "--set", "Size=0.15", "--set", "Life=1", "--set", "Debris=1"});
  ASSERT_TRUE(viewer.FindWindow()) << ReadText(folder + "/fxview.log");
  viewer.Play(3);
  const size_t withSmoke = VisibleIn(folder, viewer.Screenshot());

  // Amount 0 typed into its slider: the smoke goes once the last puffs die.
  viewer.TypeIntoSlider(kAmount, "0");
  viewer.Play(3);
  const size_t withoutSmoke = VisibleIn(folder, viewer.Screenshot());
  EXPECT_LT(withoutSmoke * 10, withSmoke * 6) << withoutSmoke << " vs " << withSmoke;

  // A material chosen from the list: pieces of the picture fly off.
  viewer.Click(kControlLeft + 60, ParameterRowMiddle(kMaterial));
  viewer.Click(kControlLeft + 40,
               ParameterRowMiddle(kMaterial) + kRowPitch + kSolidItem * kListPitch);
  viewer.Play(3);
  const size_t withDebris = VisibleIn(folder, viewer.Screenshot());
  EXPECT_GT(withDebris * 10, withoutSmoke * 12) << withDebris << " vs " << withoutSmoke;

  // A preset saved, a value changed, the preset loaded: the value is back.
  viewer.TypeIntoField(kPresetRow, "look.json");
  viewer.Click(kLeft + 20, static_cast<int>(RowTop(kPresetRow)) + 9);  // Save preset
  viewer.TypeIntoSlider(kAmount, "0.9");
  viewer.TypeIntoField(kPresetRow, "changed.json");
  viewer.Click(kLeft + 20, static_cast<int>(RowTop(kPresetRow)) + 9);
  viewer.TypeIntoField(kPresetRow, "look.json");
  viewer.Click(kLeft + kButtonWidth + 26, static_cast<int>(RowTop(kPresetRow)) + 9);  // Load
  viewer.TypeIntoField(kPresetRow, "reloaded.json");
  viewer.Click(kLeft + 20, static_cast<int>(RowTop(kPresetRow)) + 9);
  viewer.WaitFrames(3);

  const std::string saved = ReadText(folder + "/look.json");
  EXPECT_NE(saved.find("\"Amount\": 0.0"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\"Material\": \"Solid\""), std::string::npos) << saved;
  EXPECT_NE(ReadText(folder + "/changed.json").find("\"Amount\": 0.9"), std::string::npos);
  EXPECT_EQ(ReadText(folder + "/reloaded.json"), saved);

  // A plug-in that refuses to instantiate: its message in the window, the
  // viewer still running; then the real plug-in loads again.
  viewer.TypeIntoField(kPluginRow, fxviewtest::kTestPlugins + "/failing_setup_plugin.so");
  viewer.Click(kLeft + 40, static_cast<int>(RowTop(kPluginRow)) + 9);
  viewer.WaitFrames(3);
  viewer.Screenshot();
  EXPECT_NE(ReadText(folder + "/fxview.log").find("refused to instantiate"), std::string::npos);
  viewer.TypeIntoField(kPluginRow, fxviewtest::kPlugin);
  viewer.Click(kLeft + 40, static_cast<int>(RowTop(kPluginRow)) + 9);
  viewer.Play(3);
  // The defaults again (Amount 0.7): smoke.
  EXPECT_GT(VisibleIn(folder, viewer.Screenshot()) * 10, withoutSmoke * 12);

  EXPECT_EQ(viewer.Quit(), 0) << ReadText(folder + "/fxview.log");
}

}  // namespace
