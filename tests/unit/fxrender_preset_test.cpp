// Presets: values saved by parameter name and read back onto a plug-in whose
// parameters may have moved, with every fault named after the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/fxrender/preset.h"

namespace fxrender {
namespace {

// The base for the other two helpers, which overwrite its type. In the tests `index` equals the
// position in the vector, so results can be looked up by the same number.
Parameter Range(uint32_t index, const std::string& name, float min, float max, float fallback) {
  Parameter parameter;
  parameter.index = index;
  parameter.name = name;
  parameter.displayName = name;
  parameter.type = ffgl::kTypeStandard;
  parameter.range = {min, max};
  parameter.defaultValue = fallback;
  return parameter;
}

// An option's value is the position of its label, so three labels give the range 0 to 2. At least
// one label is needed, because the maximum is the unsigned size less one.
Parameter Option(uint32_t index, const std::string& name, std::vector<std::string> labels) {
  Parameter parameter = Range(index, name, 0.0f, static_cast<float>(labels.size() - 1), 0.0f);
  parameter.type = ffgl::kTypeOption;
  for (size_t i = 0; i < labels.size(); ++i) {
    parameter.options.push_back({labels[i], static_cast<float>(i)});
  }
  return parameter;
}

// The default is 1, so a 0 read back for a boolean can only have come from the preset.
Parameter Boolean(uint32_t index, const std::string& name) {
  Parameter parameter = Range(index, name, 0.0f, 1.0f, 1.0f);
  parameter.type = ffgl::kTypeBoolean;
  return parameter;
}

// Gives each test an empty folder. SetUp clears it as well as TearDown, so files left by an
// interrupted run cannot be mistaken for the test's own.
class PresetFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / "fxrender_preset_test";
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  std::string Write(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned.
    std::ofstream(Path(name)) << text;
    return Path(name);
  }
  static std::string Read(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  std::filesystem::path folder_;
};

TEST_F(PresetFiles, ValuesComeBackByNameWhenTheParametersHaveMoved) {
  const std::vector<Parameter> saved = {Range(0, "Amount", 0.0f, 1.0f, 0.7f),
                                        Option(1, "Material", {"None", "Solid", "Sparks"}),
                                        Boolean(2, "Ground")};
  // Pairs of parameter index and value, each different from the parameter's default, so that
  // falling back to a default would show up below.
  const std::vector<ParameterValue> values = {{0, 0.9f}, {1, 2.0f}, {2, 0.0f}};
  std::string error;
  ASSERT_TRUE(WritePreset(Path("look.json"), "Test", saved, values, &error)) << error;
  const std::string text = Read(Path("look.json"));
  // Shortest decimals, labels and booleans: a file a person can edit.
  EXPECT_NE(text.find("\"Amount\": 0.9"), std::string::npos) << text;
  // 0.9f widened to double is 0.89999998, which is what a plain conversion would write.
  EXPECT_EQ(text.find("0.899"), std::string::npos) << text;
  EXPECT_NE(text.find("\"Material\": \"Sparks\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"Ground\": false"), std::string::npos) << text;

  // A later plug-in with the parameters reordered and one added.
  const std::vector<Parameter> moved = {Boolean(0, "Ground"), Range(1, "Size", 0.0f, 1.0f, 0.2f),
                                        Option(2, "Material", {"None", "Solid", "Sparks"}),
                                        Range(3, "Amount", 0.0f, 1.0f, 0.7f)};
  // Amount has moved from index 0 to 3 and Ground from 2 to 0, so matching by index would hand
  // Amount's 0.9 to Ground. The results follow the order of `moved`.
  const auto resolved = ResolveValuesWithPreset(moved, Path("look.json"), {}, &error);
  ASSERT_TRUE(resolved) << error;
  EXPECT_EQ((*resolved)[0].value, 0.0f);
  EXPECT_EQ((*resolved)[1].value, 0.2f);  // not in the preset: its default
  EXPECT_EQ((*resolved)[2].value, 2.0f);
  // Exact comparison holds because the shortest decimal reads back as the same float.
  EXPECT_EQ((*resolved)[3].value, 0.9f);

  // --set values come after the preset's.
  const auto overridden =
      ResolveValuesWithPreset(moved, Path("look.json"), {{"Amount", "0.25"}}, &error);
  ASSERT_TRUE(overridden) << error;
  EXPECT_EQ((*overridden)[3].value, 0.25f);
}

// One fault is enough to refuse the whole preset: in "unknown_name" the valid Amount does not save
// it. Broken JSON and sound JSON without "parameters" share one message.
TEST_F(PresetFiles, FaultsNameTheFileAndWhatIsWrong) {
  const std::vector<Parameter> parameters = {Range(0, "Amount", 0.0f, 1.0f, 0.7f),
                                             Option(1, "Material", {"None", "Solid"})};
  struct Case {
    std::string name;
    std::string text;  // empty: no file at all
    std::string message;
  };
  const std::vector<Case> cases = {
      {"missing", "", "cannot be read"},
      {"not_json", "{\"parameters\": {", "not a preset"},
      {"no_parameters", "{\"plugin\": \"x\"}", "not a preset"},
      {"array_value", "{\"parameters\": {\"Amount\": [1]}}", "Amount is not a number"},
      {"unknown_name", "{\"parameters\": {\"Amount\": 0.5, \"Colour\": 1}}",
       "Colour: no such parameter"},
      {"out_of_range", "{\"parameters\": {\"Amount\": 3}}", "Amount=3: out of range"},
      {"unknown_label", "{\"parameters\": {\"Material\": \"Gold\"}}", "not one of"},
  };
  for (const Case& test : cases) {
    const std::string path =
        test.text.empty() ? Path("missing.json") : Write(test.name + ".json", test.text);
    // A fresh string for each case, so a message left by the previous one cannot satisfy the
    // checks.
    std::string error;
    EXPECT_FALSE(ResolveValuesWithPreset(parameters, path, {}, &error)) << test.name;
    // The path and the reason are looked for separately, which leaves the wording between them
    // free to change.
    EXPECT_NE(error.find("preset " + path), std::string::npos) << test.name << ": " << error;
    EXPECT_NE(error.find(test.message), std::string::npos) << test.name << ": " << error;
  }
}

}  // namespace
}  // namespace fxrender
