// The host kit's file side: PNG round trips and plug-in libraries that
// cannot be used.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tools/hostkit/plugin_library.h"
#include "tools/hostkit/png_file.h"

namespace {

// Creates the output folder on each call, which does no harm when it already exists. Folders
// inside the name are not created.
std::string OutputPath(const std::string& name) {
  std::filesystem::create_directories(FX_TEST_OUTPUT_DIR);
  return std::string(FX_TEST_OUTPUT_DIR) + "/" + name;
}

TEST(HostkitPng, RoundTripKeepsEveryByteIncludingAlpha) {
  // The odd sizes and the byte pattern make misplaced data visible: 37 is odd, so the 84 values
  // are all different modulo 256. Byte 7, for example, is 270 and wraps to 14.
  hostkit::Image image(7, 3);
  for (size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = static_cast<uint8_t>(i * 37 + 11);
  const std::string path = OutputPath("hostkit_round_trip.png");
  std::string error;
  ASSERT_TRUE(hostkit::WritePng(path, image, &error)) << error;
  const std::optional<hostkit::Image> back = hostkit::ReadPng(path, &error);
  ASSERT_TRUE(back.has_value()) << error;
  EXPECT_EQ(back->width, 7u);
  EXPECT_EQ(back->height, 3u);
  EXPECT_EQ(back->rgba, image.rgba);
}

TEST(HostkitPng, UnreadableAndUnwritableFilesAreErrors) {
  std::string error;
  EXPECT_FALSE(hostkit::ReadPng(OutputPath("no_such.png"), &error).has_value());
  EXPECT_NE(error.find("no_such.png"), std::string::npos) << error;

  const std::string text = OutputPath("text.png");
  // The unnamed stream is destroyed at the end of this statement, so the text is flushed and the
  // file closed before ReadPng opens it.
  std::ofstream(text) << "not a picture";
  // Cleared so that the message left by the previous call cannot satisfy the next check.
  error.clear();
  EXPECT_FALSE(hostkit::ReadPng(text, &error).has_value());
  EXPECT_NE(error.find("text.png"), std::string::npos) << error;

  error.clear();
  // OutputPath makes only the output folder, so no_folder must stay absent for this write to fail.
  EXPECT_FALSE(hostkit::WritePng(OutputPath("no_folder/x.png"), hostkit::Image(2, 2), &error));
  EXPECT_FALSE(error.empty());
  error.clear();
  EXPECT_FALSE(hostkit::WritePng(OutputPath("empty.png"), hostkit::Image(), &error));
  EXPECT_FALSE(error.empty());
}

TEST(HostkitPluginLibrary, MissingFilesAndLibrariesWithoutPlugMainAreRefused) {
  std::string error;
  EXPECT_EQ(hostkit::PluginLibrary::Open(OutputPath("absent.so"), &error), nullptr);
  EXPECT_NE(error.find("absent.so"), std::string::npos) << error;
  // A real shared library, but no FFGL plug-in.
  error.clear();
  // This library has to load for the test to reach the missing export, so the message is checked
  // and not just the null result.
  EXPECT_EQ(hostkit::PluginLibrary::Open("libm.so.6", &error), nullptr);
  EXPECT_NE(error.find("does not export plugMain"), std::string::npos) << error;
}

TEST(HostkitPluginLibrary, OurPluginExportsBothEntryPoints) {
  std::string error;
  const auto library = hostkit::PluginLibrary::Open(FX_PLUGIN_PATH, &error);
  ASSERT_NE(library, nullptr) << error;
  EXPECT_NE(library->PlugMain(), nullptr);
  EXPECT_NE(library->SetLogCallback(), nullptr);
}

}  // namespace
