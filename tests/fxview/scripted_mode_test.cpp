// fxview's scripted mode draws exactly what fxrender draws: the same frame of
// the built-in scene at the same size, on the fixed step and the demonstration
// clock, through the same parameters, --preset and --set included. Runs on
// the X display the test is given (Xvfb under ctest).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fxview/fxview_test_support.h"
#include "tests/gl/fxrender_test_support.h"

namespace {

using fxtest::LoadPng;
using fxtest::ProgramResult;
using fxtest::RunFxrender;
using fxtest::RunProgram;

struct SameFrameCase {
  std::string name;
  std::vector<std::string> parameters;  // given to both programs
};

TEST(FxviewScripted, OutputScreenshotEqualsFxrendersFrame) {
  const std::vector<SameFrameCase> cases = {
      {"defaults", {}},
      {"preset_and_set",
       {"--preset", fxviewtest::kPresets + "/fire_trail.json", "--set", "Amount=0.4"}},
  };
  // 24 frames at 30 frames per second: fxrender's last frame is at 23/30 s.
  for (const SameFrameCase& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string folder = fxtest::FreshFolder("scripted_" + test.name);
    std::vector<std::string> render = {"--size", "320x180", "--frames",
                                       "24",     "--out",   folder + "/frame_%04d.png"};
    render.insert(render.end(), test.parameters.begin(), test.parameters.end());
    const ProgramResult rendered = RunFxrender(render, fxviewtest::kDemoClock);
    ASSERT_EQ(rendered.exitCode, 0) << rendered.errors;

    std::vector<std::string> view = {"--size",       "320x180",      "--seconds",           "0.8",
                                     "--fixed-step", "--screenshot", folder + "/fxview.png"};
    view.insert(view.end(), test.parameters.begin(), test.parameters.end());
    const ProgramResult viewed = RunProgram(fxviewtest::kFxview, view, fxviewtest::kDemoClock);
    ASSERT_EQ(viewed.exitCode, 0) << viewed.errors;

    const hostkit::Image expected = LoadPng(folder + "/frame_0023.png");
    const hostkit::Image actual = LoadPng(folder + "/fxview.png");
    ASSERT_EQ(actual.width, 320u);
    ASSERT_EQ(actual.height, 180u);
    EXPECT_LE(fxviewtest::LargestDifference(actual, expected), 1);
    // A frame with the effect in it, not two empty pictures agreeing.
    EXPECT_GT(fxviewtest::VisiblePixels(actual), 320u * 180u / 50u);
  }
}

TEST(FxviewScripted, WindowScreenshotShowsThePanelBesideTheView) {
  const std::string folder = fxtest::FreshFolder("scripted_window");
  const ProgramResult viewed = RunProgram(fxviewtest::kFxview,
                                          {"--size", "320x240", "--seconds", "0.2", "--fixed-step",
                                           "--window-screenshot", folder + "/window.png"},
                                          fxviewtest::kDemoClock);
  ASSERT_EQ(viewed.exitCode, 0) << viewed.errors;
  const hostkit::Image window = LoadPng(folder + "/window.png");
  // The panel's width beside the 320-pixel view.
  EXPECT_GT(window.width, 320u);
  EXPECT_EQ(window.height, 240u);
}

TEST(FxviewScripted, BadCommandLinesFailWithAMessage) {
  const std::vector<std::vector<std::string>> commandLines = {
      {"--size", "0x10"},
      {"--screenshot", "x.png"},  // no --seconds
      {"--set", "Amount"},
      {"--no-such-option", "1"},
  };
  for (const std::vector<std::string>& arguments : commandLines) {
    const ProgramResult result = RunProgram(fxviewtest::kFxview, arguments);
    EXPECT_EQ(result.exitCode, 2) << arguments.front();
    EXPECT_NE(result.errors.find("fxview: "), std::string::npos) << arguments.front();
  }
  const std::string folder = fxtest::FreshFolder("scripted_bad_value");
  const ProgramResult outOfRange =
      RunProgram(fxviewtest::kFxview,
                 {"--seconds", "0.1", "--set", "Amount=3", "--screenshot", folder + "/out.png"});
  EXPECT_EQ(outOfRange.exitCode, 1);
  EXPECT_NE(outOfRange.errors.find("Amount=3: out of range"), std::string::npos)
      << outOfRange.errors;
}

}  // namespace
