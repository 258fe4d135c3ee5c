/*
 * Turns the command line into a ViewerOptions. ParseViewerOptions walks the arguments once,
 * handles the flags without a value itself, splits the rest into a name and a value and hands each
 * pair to ApplyOption, which checks the value and stores it. The first bad argument ends the parse
 * with one line in error, and the half-filled options are dropped. Rules that span several options
 * wait until the walk is over, so the order of the arguments does not matter to them.
 */
#include "tools/fxview/viewer_options.h"

namespace fxview {
namespace {

// Always returns false, so a caller can set the message and leave in one return statement; a
// returned optional becomes empty only through ParseViewerOptions.
bool Fail(std::string* error, const std::string& text) {
  *error = text;
  return false;
}

// Later values replace earlier ones, except for --set, which adds to a list in the order given. An
// empty value, as in --preset=, is stored like any other and equals the option's default.
bool ApplyOption(ViewerOptions& o, const std::string& name, const std::string& value,
                 std::string* error) {
  const std::string given = name + " " + value;
  if (name == "--plugin") {
    o.pluginPath = value;
  } else if (name == "--input") {
    o.input = value;
  } else if (name == "--preset") {
    o.preset = value;
  } else if (name == "--set") {
    const std::optional<fxrender::ParameterSetting> setting = fxrender::ParseSetting(value);
    if (!setting) return Fail(error, given + ": expected NAME=VALUE");
    o.settings.push_back(*setting);
  } else if (name == "--size") {
    const auto size = fxrender::ParseSize(value);
    if (!size) return Fail(error, given + ": expected WIDTHxHEIGHT (e.g. 640x360)");
    o.width = size->first;
    o.height = size->second;
  } else if (name == "--fps" || name == "--bpm" || name == "--seconds") {
    // One range serves all three options: 0 is refused and 86400 is the largest value accepted.
    // The lower bound matters because the fixed step is 1/fps.
    const std::optional<double> number = fxrender::ParseNumber(value);
    if (!number || *number <= 0.0 || *number > 86400.0) {
      return Fail(error, given + ": expected a number above 0");
    }
    if (name == "--fps") o.fps = *number;
    if (name == "--bpm") o.bpm = *number;
    if (name == "--seconds") o.seconds = *number;
  } else if (name == "--screenshot") {
    o.screenshot = value;
  } else if (name == "--window-screenshot") {
    o.windowScreenshot = value;
  } else {
    return Fail(error, "unknown option " + name + " (see --help)");
  }
  return true;
}

}  // namespace

std::optional<ViewerOptions> ParseViewerOptions(const std::vector<std::string>& arguments,
                                                std::string* error) {
  ViewerOptions options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    if (name == "--help" || name == "-h") {
      // The walk goes on after help, so a bad argument further on still makes the parse fail.
      options.help = true;
      continue;
    }
    if (name == "--fixed-step") {
      options.fixedStep = true;
      continue;
    }
    std::string value;
    // Both --size=640x360 and --size 640x360 work. Only the first equals sign splits, so
    // --set=Speed=0.5 gives the name --set and the value Speed=0.5.
    const size_t equals = name.find('=');
    if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    } else if (i + 1 < arguments.size()) {
      // The increment makes the loop skip the value; it is taken as it stands, even when it begins
      // with dashes.
      value = arguments[++i];
    } else {
      *error = name + " needs a value (see --help)";
      return std::nullopt;
    }
    if (!ApplyOption(options, name, value, error)) return std::nullopt;
  }
  // Tests whether --seconds was given, not its size; ApplyOption has already refused 0.
  if (!options.seconds && (!options.screenshot.empty() || !options.windowScreenshot.empty())) {
    *error = "screenshots on the command line need --seconds (how long to play first)";
    return std::nullopt;
  }
  return options;
}

// The defaults quoted here are plain text: a change to those in ViewerOptions has to be repeated
// by hand.
const char* ViewerUsageText() {
  return R"(fxview: plays an FFGL effect plug-in live in a window, every parameter on a control.

Usage: fxview [options]

  --plugin PATH            the FFGL plug-in library (default: the built Dar_Izizovavizez)
  --input FILE             a PNG still, a numbered PNG sequence (frame_%04d.png), a video
                           file or a camera device (/dev/video0), through ffmpeg, looped;
                           default: the built-in scene
  --preset FILE            parameter values saved from the panel (JSON, by name)
  --set NAME=VALUE         set a parameter by name or display name, after the preset
  --size WxH               the view, which is the plug-in's viewport (default 800x600);
                           the panel sits beside it
  --fps N                  frames per second of the fixed step (default 30)
  --bpm N                  tempo sent to the plug-in with the bar phase (default 120)
  --fixed-step             host time advances 1/fps per frame, not with the clock

Scripted mode (for tests and pictures): play, save, exit 0 (non-zero on any failure):
  --seconds S              play S seconds of host time, then exit
  --screenshot FILE        then save the output (PNG with alpha)
  --window-screenshot FILE then save the whole window (PNG)

  --help                   this text

Keys: space play/pause, right arrow one step, up/down speed, S screenshot,
F1 help. A file dropped on the window becomes the input (a .so/.dll the plug-in).
)";
}

}  // namespace fxview
