// A plug-in that cannot be loaded, refuses to instantiate or has a shader that
// does not compile: fxview shows the message in its window, keeps showing the
// input through its plain copy, and the scripted mode ends with status 1 and
// the message, never a crash.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fxview/fxview_test_support.h"
#include "tests/gl/fxrender_test_support.h"
#include "tools/fxview/panel_layout.h"

namespace {

struct FaultCase {
  std::string name;
  std::string plugin;
  std::string message;  // part of what the window and standard error say
};

// Pixels of the message's red text in the window's message box, right of the
// panel at the top of the view.
size_t MessageTextPixels(const hostkit::Image& window) {
  size_t red = 0;
  for (uint32_t y = 10; y < 110 && y < window.height; ++y) {
    for (uint32_t x = fxview::layout::kPanelWidth + 10; x < window.width; ++x) {
      const uint8_t* pixel = window.Pixel(x, y);
      if (pixel[0] > 200 && pixel[1] < 130 && pixel[2] < 130) ++red;
    }
  }
  return red;
}

TEST(FxviewFaults, AFailingPluginIsAMessageInTheWindowNotACrash) {
  const std::vector<FaultCase> cases = {
      {"refuses_to_instantiate", fxviewtest::kTestPlugins + "/failing_setup_plugin.so",
       "refused to instantiate"},
      {"shader_does_not_compile", fxviewtest::kTestPlugins + "/broken_shader_plugin.so",
       "refused to instantiate"},
      {"no_such_library", "/nonexistent/plugin.so", "/nonexistent/plugin.so"},
  };
  for (const FaultCase& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string folder = fxtest::FreshFolder("fault_" + test.name);
    const fxtest::ProgramResult result = fxtest::RunProgram(
        fxviewtest::kFxview,
        {"--plugin", test.plugin, "--size", "480x240", "--seconds", "0.2", "--fixed-step",
         "--screenshot", folder + "/output.png", "--window-screenshot", folder + "/window.png"},
        fxviewtest::kDemoClock);
    EXPECT_EQ(result.exitCode, 1) << result.errors;
    EXPECT_NE(result.errors.find(test.message), std::string::npos) << result.errors;
    const hostkit::Image window = fxtest::LoadPng(folder + "/window.png");
    EXPECT_GT(MessageTextPixels(window), 30u);
    // The input goes on through the plain copy: the scene's figure is there.
    EXPECT_GT(fxviewtest::VisiblePixels(fxtest::LoadPng(folder + "/output.png")), 500u);
  }
}

TEST(FxviewFaults, AWorkingPluginShowsNoMessage) {
  const std::string folder = fxtest::FreshFolder("fault_none");
  const fxtest::ProgramResult result =
      fxtest::RunProgram(fxviewtest::kFxview,
                         {"--size", "480x240", "--seconds", "0.2", "--fixed-step", "--set",
                          "Amount=0", "--window-screenshot", folder + "/window.png"},
                         fxviewtest::kDemoClock);
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_LT(MessageTextPixels(fxtest::LoadPng(folder + "/window.png")), 30u);
}

}  // namespace
