/*
 * Turns the argument list into an Options value, or into one line of error text. ParseOptions
 * looks each name up in OptionTable, fetches a value if the option takes one, and lets the
 * option's handler check and store it. CheckCombination then judges the options together, once all
 * are known, so their order does not matter there. The number, size and setting parsers return
 * nothing on bad text and leave the message to the caller, which knows the flag.
 */
#include "tools/fxrender/options.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

#include "tools/fxrender/frame_pattern.h"

namespace fxrender {
namespace {

// Pictures larger than this are almost certainly a typing error, and keep
// width * height * 4 far from overflowing.
constexpr uint32_t kMaxDimension = 16384;
// The --fps message spells this limit out as text, so both change together.
constexpr double kMaxFps = 1000.0;
// The latest second --coherence measures: a minute of the scene is already
// three thousand frames a run.
constexpr double kMaxCoherenceSecond = 60.0;

// A second of the scene for --from and --to, or a reason.
bool ParseSceneSecond(const std::string& flag, const std::string& text,
                      std::optional<double>* second, std::string* error) {
  const std::optional<double> value = ParseNumber(text);
  if (!value || *value < 0.0 || *value > kMaxCoherenceSecond) {
    *error = flag + " " + text + ": expected seconds from 0 to 60";
    return false;
  }
  *second = *value;
  return true;
}

// Reads a whole number made of digits alone. Signs and spaces are refused first, because strtoul
// would skip spaces and turn -5 into a huge value.
std::optional<uint32_t> ParseCount(const std::string& text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
      })) {
    return std::nullopt;
  }
  // Nine digits reach at most 999999999, which fits uint32_t, so neither strtoul nor the cast can
  // overflow. Leading zeros count towards the nine.
  if (text.size() > 9) return std::nullopt;
  return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
}

std::string Lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool EndsWith(const std::string& text, const std::string& suffix) {
  // The length test comes first so that the subtraction cannot wrap for a text shorter than the
  // suffix.
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Picks the output type from the suffix of a lowercased copy, so CLIP.MP4 counts as kMp4 while the
// path itself keeps its case.
std::optional<OutputKind> KindOfOutput(const std::string& path, std::string* error) {
  const std::string lower = Lowercase(path);
  if (EndsWith(lower, ".png")) {
    // A percent sign that HasFrameNumber does not accept is an error here, not part of a literal
    // file name. The other types do not look at percent signs.
    if (path.find('%') != std::string::npos && !HasFrameNumber(path)) {
      *error = "--out " + path + ": a PNG sequence needs one frame number like %04d";
      return std::nullopt;
    }
    return HasFrameNumber(path) ? OutputKind::kPngSequence : OutputKind::kPngSingle;
  }
  if (EndsWith(lower, ".mp4")) return OutputKind::kMp4;
  if (EndsWith(lower, ".mov")) return OutputKind::kMov;
  if (EndsWith(lower, ".gif")) return OutputKind::kGif;
  *error = "--out " + path + ": unknown output type (use .png, .mp4, .mov or .gif)";
  return std::nullopt;
}

using Handler = std::function<bool(Options&, const std::string& value, std::string* error)>;

// takesValue tells ParseOptions whether to fetch a value; for a flag, handle gets an empty string.
// When handle returns false, it has set the error and parsing stops.
struct OptionSpec {
  bool takesValue;
  Handler handle;
};

bool Fail(std::string* error, const std::string& text) {
  *error = text;
  return false;
}

// Built on the first call and kept for the whole run, so references into it stay valid. The flag
// handlers return the assignment itself, which stores true and reports success. Given twice, an
// option overwrites its earlier value, except --set, which adds up.
const std::map<std::string, OptionSpec>& OptionTable() {
  static const std::map<std::string, OptionSpec> table = {
      {"--help",
       {false, [](Options& o, const std::string&, std::string*) { return o.help = true; }}},
      {"-h", {false, [](Options& o, const std::string&, std::string*) { return o.help = true; }}},
      {"--list",
       {false, [](Options& o, const std::string&, std::string*) { return o.list = true; }}},
      {"--bench",
       {false, [](Options& o, const std::string&, std::string*) { return o.bench = true; }}},
      {"--coherence",
       {false, [](Options& o, const std::string&, std::string*) { return o.coherence = true; }}},
      {"--from",
       {true,
        [](Options& o, const std::string& v, std::string* error) {
          // Only the range is checked here; whether --from lies before --to waits for
          // CheckCombination, since either may come first.
          return ParseSceneSecond("--from", v, &o.coherenceFrom, error);
        }}},
      {"--to",
       {true,
        [](Options& o, const std::string& v, std::string* error) {
          return ParseSceneSecond("--to", v, &o.coherenceTo, error);
        }}},
      {"--bypass",
       {false, [](Options& o, const std::string&, std::string*) { return o.bypass = true; }}},
      {"--plugin",
       {true,
        [](Options& o, const std::string& v, std::string*) {
          o.pluginPath = v;
          return true;
        }}},
      {"--input",
       {true,
        [](Options& o, const std::string& v, std::string*) {
          o.input = v;
          return true;
        }}},
      {"--set",
       {true,
        [](Options& o, const std::string& v, std::string* error) {
          const std::optional<ParameterSetting> setting = ParseSetting(v);
          if (!setting) return Fail(error, "--set " + v + ": expected NAME=VALUE");
          o.settings.push_back(*setting);
          return true;
        }}},
      {"--preset",
       {true,
        [](Options& o, const std::string& v, std::string*) {
          o.preset = v;
          return true;
        }}},
      {"--out",
       {true,
        [](Options& o, const std::string& v, std::string* error) {
          const std::optional<OutputKind> kind = KindOfOutput(v, error);
          if (!kind) return false;
          o.out = v;
          o.outKind = *kind;
          return true;
        }}},
      {"--contact-sheet",
       {true,
        [](Options& o, const std::string& v, std::string* error) {
          if (!EndsWith(Lowercase(v), ".png")) {
            return Fail(error, "--contact-sheet " + v + ": the contact sheet is a .png file");
          }
          o.contactSheet = v;
          return true;
        }}},
      {"--size",
       {true,
        [](Options& o, const std::string& v, std::string* error) {
          // A second --size replaces the first list instead of extending it.
          o.sizes.clear();
          size_t start = 0;
          // With 640x360,1920x1080 (17 characters) the first comma is at 7 and start becomes 8;
          // then no comma is found, the end is 17, and start becomes 18, which ends the loop. The
          // <= lets a trailing comma or an empty value yield one empty piece, which ParseSize
          // refuses.
          while (start <= v.size()) {
            const size_t comma = std::min(v.find(',', start), v.size());
            const std::optional<std::pair<uint32_t, uint32_t>> size =
                ParseSize(v.substr(start, comma - start));
            if (!size) {
              return Fail(error, "--size " + v + ": expected WIDTHxHEIGHT, each 1 to " +
                                     std::to_string(kMaxDimension) +
                                     " (e.g. 640x360), or with --bench a list (640x360,1920x1080)");
            }
            o.sizes.push_back(*size);
            start = comma + 1;
          }
          // The loop has stored at least one size by now, so front() is valid. Width and height
          // carry the first size for a render, while --bench walks the whole list.
          o.width = o.sizes.front().first;
          o.height = o.sizes.front().second;
          return true;
        }}},
      {"--fps",
       {true,
        [](Options& o, const std::string& v, std::string* error) {
          const std::optional<double> fps = ParseNumber(v);
          // NaN would slip past these comparisons, but ParseNumber has refused it already.
          if (!fps || *fps <= 0.0 || *fps > kMaxFps) {
            return Fail(error, "--fps " + v + ": expected a number above 0 and at most 1000");
          }
          o.fps = *fps;
          return true;
        }}},
      {"--frames",
       {true,
        [](Options& o, const std::string& v, std::string* error) {
          const std::optional<uint32_t> frames = ParseCount(v);
          if (!frames || *frames == 0) {
            return Fail(error, "--frames " + v + ": expected a whole number of at least 1");
          }
          o.frames = frames;
          return true;
        }}},
      {"--seconds",
       {true,
        [](Options& o, const std::string& v, std::string* error) {
          const std::optional<double> seconds = ParseNumber(v);
          if (!seconds || *seconds <= 0.0 || *seconds > 86400.0) {
            return Fail(error, "--seconds " + v + ": expected a number above 0");
          }
          o.seconds = seconds;
          return true;
        }}},
      {"--bpm",
       {true,
        [](Options& o, const std::string& v, std::string* error) {
          const std::optional<double> bpm = ParseNumber(v);
          if (!bpm || *bpm <= 0.0 || *bpm > 1000.0) {
            return Fail(error, "--bpm " + v + ": expected a number above 0 and at most 1000");
          }
          o.bpm = *bpm;
          return true;
        }}},
      {"--background",
       {true,
        [](Options& o, const std::string& v, std::string* error) {
          const std::optional<Background> background = ParseBackground(v);
          if (!background) {
            return Fail(error, "--background " + v +
                                   ": expected checker, a colour name (black, white, grey, red, "
                                   "green, blue) or #RRGGBB");
          }
          o.background = *background;
          return true;
        }}},
  };
  return table;
}

bool CheckCombination(const Options& options, std::string* error) {
  // Both only print and exit, so conflicts among the other options are let pass and no output is
  // asked for.
  if (options.help || options.list) return true;
  if (options.frames && options.seconds) {
    return Fail(error, "give either --frames or --seconds, not both");
  }
  if (options.sizes.size() > 1 && !options.bench) {
    return Fail(error, "several sizes are for --bench; give one --size to render");
  }
  if ((options.coherenceFrom || options.coherenceTo) && !options.coherence) {
    return Fail(error, "--from and --to choose the window of --coherence");
  }
  if (options.coherence) {
    // Unequal has_value means only one end was given. Past that test a present --from implies a
    // present --to, so both can be read. With neither, the window stays unset; 2 to 2 is refused
    // as empty.
    if (options.coherenceFrom.has_value() != options.coherenceTo.has_value() ||
        (options.coherenceFrom && *options.coherenceFrom >= *options.coherenceTo)) {
      return Fail(error, "--coherence's window needs both --from and --to, --from before --to");
    }
    if (options.bench || options.bypass || !options.input.empty() ||
        options.outKind != OutputKind::kNone || !options.contactSheet.empty()) {
      return Fail(error, "--coherence renders the built-in scene and writes no files");
    }
    // Returns here because the last test below would refuse a run without an output.
    return true;
  }
  if (options.bench && options.bypass) {
    return Fail(error, "--bench already measures the plain copy; leave out --bypass");
  }
  if (options.bench && (options.outKind != OutputKind::kNone || !options.contactSheet.empty())) {
    return Fail(error, "--bench writes no files; leave out --out and --contact-sheet");
  }
  // Help, listing and --coherence have returned by now, so a run without --bench is a render and
  // needs somewhere to write.
  if (!options.bench && options.outKind == OutputKind::kNone && options.contactSheet.empty()) {
    return Fail(error, "nothing to write: give --out, --contact-sheet, --bench or --list");
  }
  return true;
}

}  // namespace

// Accepts a text only when strtod uses all of it: 29.97 and 3e1 pass, 30fps does not. Ranges are
// left to the callers.
std::optional<double> ParseNumber(const std::string& text) {
  // strtod would skip leading space, so it is refused by hand.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // inf and nan are valid to strtod, and 1e999 overflows to infinity; isfinite drops all three.
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Splits at the first lowercase x: 640x360 gives 640 and 360, while 640x360x2 fails because 360x2
// is not all digits.
std::optional<std::pair<uint32_t, uint32_t>> ParseSize(const std::string& text) {
  const size_t x = text.find('x');
  const std::optional<uint32_t> width = ParseCount(text.substr(0, x));
  // Without an x the position is npos, and x + 1 would wrap to 0 and read the width again as the
  // height.
  const std::optional<uint32_t> height =
      x == std::string::npos ? std::nullopt : ParseCount(text.substr(x + 1));
  if (!width || !height || *width == 0 || *height == 0 || *width > kMaxDimension ||
      *height > kMaxDimension) {
    return std::nullopt;
  }
  return std::make_pair(*width, *height);
}

std::optional<ParameterSetting> ParseSetting(const std::string& text) {
  const size_t equals = text.find('=');
  // Only the first = splits, so the value may contain more of them or be empty; an empty name is
  // refused. The origin keeps its default.
  if (equals == std::string::npos || equals == 0) return std::nullopt;
  return ParameterSetting{text.substr(0, equals), text.substr(equals + 1)};
}

std::optional<Options> ParseOptions(const std::vector<std::string>& arguments, std::string* error) {
  Options options;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> inlineValue;
    const size_t equals = name.find('=');
    // --set=Speed=0.5 splits into --set and Speed=0.5, which ParseSetting splits again.
    // Single-dash names are left whole, so -h=1 is an unknown option.
    if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
      inlineValue = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    const auto found = OptionTable().find(name);
    if (found == OptionTable().end()) {
      *error = "unknown option " + arguments[i] + " (see --help)";
      return std::nullopt;
    }
    const OptionSpec& spec = found->second;
    std::string value;
    if (spec.takesValue) {
      // An inline value counts even when empty: --preset= stores an empty text and does not take
      // the next argument.
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < arguments.size()) {
        // Takes the next argument whatever it looks like, so --bpm -5 reaches the range check. The
        // ++i keeps the loop from reading it as an option.
        value = arguments[++i];
      } else {
        *error = name + " needs a value (see --help)";
        return std::nullopt;
      }
    } else if (inlineValue) {
      *error = name + " takes no value";
      return std::nullopt;
    }
    if (!spec.handle(options, value, error)) return std::nullopt;
  }
  if (!CheckCombination(options, error)) return std::nullopt;
  return options;
}

const char* UsageText() {
  // The raw string ends at the first closing parenthesis followed by a double quote, so the text
  // must not contain that pair. Percent signs are plain here, as main prints the text with fputs.
  // Defaults such as 30 fps and 120 bpm repeat those in Options and change with them.
  return R"(fxrender: renders an FFGL effect plug-in to images and video, headless.

Usage: fxrender [options]

  --plugin PATH          the FFGL plug-in library (default: the built Dar_Izizovavizez)
  --list                 print the plug-in's information and its parameters, then exit
  --set NAME=VALUE       set a parameter by name or display name; option parameters
                         take their label (--set Material="Gas Fire") or index
  --preset FILE          parameter values saved by fxview (JSON, by name); --set
                         values given as well are applied after it
  --input FILE           a PNG still, a numbered PNG sequence (frame_%04d.png), a video
                         file (decoded with ffmpeg, alpha kept) or a camera device
                         (/dev/video0, through ffmpeg); default: a built-in
                         scene of a keyed figure walking and waving over transparency
  --out FILE             frames.%04d.png (PNG sequence), still.png (one frame),
                         .mp4 (over --background), .mov (ProRes 4444 with alpha), .gif
  --contact-sheet FILE   a PNG grid of evenly spaced frames
  --background B         what .mp4, .gif and the contact sheet show behind transparency:
                         checker (default), black, white, grey, red, green, blue, #RRGGBB
  --size WxH             output size (default: the input's size; 640x360 for the scene);
                         with --bench a list such as 640x360,1280x720,1920x1080
  --fps N                frames per second (default 30)
  --frames N | --seconds S
                         length (default: 4 seconds; a sequence or video: its length)
  --bpm N                tempo sent to the plug-in with the bar phase (default 120)
  --bench                print the median time per frame of the plug-in and of a plain
                         copy of the same input, and their ratio; with FX_PASS_TIMES set,
                         also each group of passes in ms and as a multiple of the copy
  --coherence            print how much of each frame's smoke the next frame keeps, on the
                         built-in scene under FX_DEMO_CLOCK (480x270 unless --size), at
                         30, 60 and 120 fps with Inertia 0 and 1, and how much of it
                         blinks (vanishes or appears within 50 ms)
  --from S --to S        with --coherence: the second window measured, in seconds of the
                         scene (default 2 to 2.5; the first is always 1/3 to 2/3)
  --bypass               render the input through a plain copy instead of the plug-in
  --help                 this text

Files are written under a temporary name and renamed when the run succeeds.
)";
}

}  // namespace fxrender
