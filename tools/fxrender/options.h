// Command-line options of fxrender and their parsing. Everything that can be
// checked without the plug-in or the input files is checked here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tools/fxrender/background.h"

namespace fxrender {

enum class OutputKind { kNone, kPngSequence, kPngSingle, kMp4, kMov, kGif };

struct ParameterSetting {
  std::string name;
  std::string value;
  std::string origin = "--set";  // where it came from, for messages
};

struct Options {
  bool help = false;
  bool list = false;
  bool bench = false;
  bool coherence = false;  // print the smoke's frame-to-frame overlap
  // --from and --to: the second window --coherence measures, in seconds.
  std::optional<double> coherenceFrom;
  std::optional<double> coherenceTo;
  bool bypass = false;     // render the input through a plain copy, without the plug-in
  std::string pluginPath;  // empty: the built plug-in
  std::string input;       // empty: the built-in scene
  std::string preset;      // applied before the --set values
  std::vector<ParameterSetting> settings;
  std::string out;
  OutputKind outKind = OutputKind::kNone;
  std::string contactSheet;
  std::optional<uint32_t> width;  // --size; unset: the input's size (640x360 for the scene)
  std::optional<uint32_t> height;
  // Every size of --size, in order; more than one only with --bench.
  std::vector<std::pair<uint32_t, uint32_t>> sizes;
  double fps = 30.0;
  std::optional<uint32_t> frames;
  std::optional<double> seconds;
  double bpm = 120.0;
  Background background;
};

// Values shared with fxview's options: a number, WIDTHxHEIGHT, NAME=VALUE.
std::optional<double> ParseNumber(const std::string& text);
std::optional<std::pair<uint32_t, uint32_t>> ParseSize(const std::string& text);
std::optional<ParameterSetting> ParseSetting(const std::string& text);

// Returns the options, or nothing with a one-line error.
std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string* error);

const char* UsageText();

}  // namespace fxrender
