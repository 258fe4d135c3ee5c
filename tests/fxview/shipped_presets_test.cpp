// The presets shipped in presets/ apply to the built plug-in: every name is
// one of its parameters and every value one it accepts.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/fxview/fxview_test_support.h"
#include "tools/fxrender/plugin_session.h"
#include "tools/fxrender/preset.h"

namespace {

TEST(ShippedPresets, EachAppliesToThePlugin) {
  std::string error;
  // Loading and initialising needs no GL context.
  std::unique_ptr<fxrender::PluginSession> session =
      fxrender::PluginSession::Open(fxviewtest::kPlugin, &error);
  ASSERT_TRUE(session) << error;
  bool any = false;
  for (const auto& entry : std::filesystem::directory_iterator(fxviewtest::kPresets)) {
    if (entry.path().extension() != ".json") continue;
    any = true;
    const auto values =
        fxrender::ResolveValuesWithPreset(session->Parameters(), entry.path().string(), {}, &error);
    EXPECT_TRUE(values) << error;
  }
  EXPECT_TRUE(any) << "no presets in " << fxviewtest::kPresets;
  session->Close();
}

}  // namespace
