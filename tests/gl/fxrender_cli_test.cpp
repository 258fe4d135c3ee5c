// fxrender run as a program, as a person or a script runs it: argument
// errors, the parameter listing, renders to PNG and video, the temporary
// names of a failed run, and the built-in scene's repeatability.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/gl/fxrender_test_support.h"

namespace {

using fxtest::FilesIn;
using fxtest::FreshFolder;
using fxtest::RunFxrender;

// "{dir}" in an argument stands for the case's own folder.
std::vector<std::string> InFolder(std::vector<std::string> arguments, const std::string& folder) {
  // Works on the by-value copy, so the caller's table keeps its placeholders and can be expanded
  // again for another folder. Only the first "{dir}" of an argument is replaced, 5 being the
  // length of that text; "{dir}/x.mp4" in folder /tmp/a becomes /tmp/a/x.mp4.
  for (std::string& argument : arguments) {
    const size_t at = argument.find("{dir}");
    if (at != std::string::npos) argument.replace(at, 5, folder);
  }
  return arguments;
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before a program started next can read it. An existing file is overwritten, and the folder must
// already exist, since the stream creates none.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Returns the whole content byte for byte, line ends and zero bytes included, so it also serves to
// compare PNG files. A file that cannot be opened gives an empty string rather than an error, so a
// caller comparing two files has to rule out that both are empty.
std::string ReadText(const std::string& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// One failing command line with what it must report. The constructor's default argument lets a row
// leave out the environment, which all but the two missing-program rows do.
struct ArgumentErrorCase {
  ArgumentErrorCase(std::vector<std::string> a, int code, std::vector<std::string> parts,
                    std::string env = "")
      : arguments(std::move(a)),
        exitCode(code),
        messageParts(std::move(parts)),
        environment(std::move(env)) {}
  std::vector<std::string> arguments;
  // In the table, 2 goes with arguments that are malformed, contradictory or name an unknown
  // parameter or value. 1 goes with inputs, plug-ins or programs that are missing or unreadable,
  // and with a still name that has no frame number.
  int exitCode;
  // Each part has to occur somewhere in standard error; their order and the words between them are
  // left open, so a message can be reworded around them.
  std::vector<std::string> messageParts;
  std::string environment;  // e.g. "PATH=/nonexistent" for the command
};

TEST(FxrenderArguments, ErrorsNameTheProblemOnOneLineAndWriteNothing) {
  // Most rows break one thing and give an otherwise usable --out, so that "nothing to write" is
  // not the error found instead. "Motion Decay=1.5" shows that a name typed with a space is
  // accepted and reported as Motion_Decay. The rows with PATH=/nonexistent make ffmpeg and ffprobe
  // impossible to find even on a machine that has them.
  const std::vector<ArgumentErrorCase> cases = {
      {{"--bogus"}, 2, {"unknown option --bogus"}},
      {{"--out", "{dir}/x.mp4", "--size"}, 2, {"--size needs a value"}},
      {{"--size", "640", "--out", "{dir}/x.mp4"}, 2, {"--size 640", "WIDTHxHEIGHT"}},
      {{"--size", "0x360", "--out", "{dir}/x.mp4"}, 2, {"--size 0x360"}},
      {{"--fps", "fast", "--out", "{dir}/x.mp4"}, 2, {"--fps fast"}},
      {{"--frames", "0", "--out", "{dir}/x.mp4"}, 2, {"--frames 0"}},
      {{"--frames", "2", "--seconds", "1", "--out", "{dir}/x.mp4"}, 2, {"--frames or --seconds"}},
      {{"--bpm", "-5", "--out", "{dir}/x.mp4"}, 2, {"--bpm -5"}},
      {{"--out", "{dir}/x.avi"}, 2, {"x.avi", "unknown output type"}},
      {{"--out", "{dir}/x_%d_%d.png"}, 2, {"one frame number"}},
      {{"--contact-sheet", "{dir}/sheet.jpg"}, 2, {"sheet.jpg", ".png"}},
      {{"--background", "plaid", "--out", "{dir}/x.mp4"}, 2, {"--background plaid", "#RRGGBB"}},
      {{"--bench", "--out", "{dir}/x.mp4"}, 2, {"--bench writes no files"}},
      {{"--coherence", "--out", "{dir}/x.mp4"}, 2, {"--coherence renders the built-in scene"}},
      {{"--from", "1", "--to", "2", "--out", "{dir}/x.mp4"}, 2, {"window of --coherence"}},
      {{"--coherence", "--from", "1"}, 2, {"both --from and --to"}},
      {{"--coherence", "--from", "2", "--to", "1"}, 2, {"--from before --to"}},
      {{"--coherence", "--from", "-1", "--to", "1"}, 2, {"--from -1", "seconds from 0 to 60"}},
      {{"--size", "64x36,96x54", "--out", "{dir}/x.mp4"}, 2, {"several sizes are for --bench"}},
      {{"--bench", "--size", "64x36,,96x54"}, 2, {"--size 64x36,,96x54", "WIDTHxHEIGHT"}},
      {{}, 2, {"nothing to write"}},
      {{"--set", "Amount", "--out", "{dir}/x.mp4"}, 2, {"--set Amount", "NAME=VALUE"}},
      {{"--set", "Smokiness=1", "--out", "{dir}/x.mp4"},
       2,
       {"--set Smokiness: no such parameter", "Amount", "Render_Scale"}},
      {{"--set", "Material=Gas Fir", "--out", "{dir}/x.mp4"},
       2,
       {"Material=Gas Fir", "not one of", "\"Gas Fire\"", "\"Digital\""}},
      {{"--set", "Amount=lots", "--out", "{dir}/x.mp4"},
       2,
       {"Amount=lots", "not a number", "from 0 to 1"}},
      {{"--set", "Motion Decay=1.5", "--out", "{dir}/x.mp4"},
       2,
       {"Motion_Decay=1.5", "out of range", "from 0 to 0.99"}},
      {{"--out", "{dir}/still.png"}, 1, {"still.png holds one frame", "%04d"}},
      {{"--input", "{dir}/missing.png", "--out", "{dir}/x.mp4"}, 1, {"missing.png: no such file"}},
      {{"--input", "{dir}/not_an_image.png", "--out", "{dir}/x.mp4"},
       1,
       {"cannot read PNG", "not_an_image.png"}},
      {{"--input", "{dir}/shot_%03d.png", "--out", "{dir}/x.mp4"},
       1,
       {"shot_%03d.png", "no files of this sequence"}},
      {{"--plugin", "{dir}/nothing.so", "--list"}, 1, {"cannot load", "nothing.so"}},
      {{"--plugin", "{dir}/not_an_image.png", "--list"}, 1, {"cannot load"}},
      {{"--bypass", "--frames", "1", "--out", "{dir}/x.mp4"},
       1,
       {"'ffmpeg' program was not found"},
       "PATH=/nonexistent"},
      {{"--input", "{dir}/clip.mp4", "--out", "{dir}/x.png"},
       1,
       {"'ffprobe' program was not found"},
       "PATH=/nonexistent"},
  };
  for (const ArgumentErrorCase& errorCase : cases) {
    const std::string folder = FreshFolder("argument_error");
    // Serves two kinds of row: a PNG that exists but cannot be decoded, and a plug-in path that
    // exists but cannot be loaded.
    WriteText(folder + "/not_an_image.png", "plain text");
    // The file has to exist so that the run gets as far as looking for ffprobe and does not stop
    // at a missing input.
    WriteText(folder + "/clip.mp4", "not decoded: ffprobe is missing");
    // Taken after the two helper files are written, so they count as present before the run and a
    // name added or removed by fxrender shows up as a difference.
    const std::vector<std::string> before = FilesIn(folder);
    const fxtest::ProgramResult result =
        RunFxrender(InFolder(errorCase.arguments, folder), errorCase.environment);
    const std::string label = ::testing::PrintToString(errorCase.arguments);
    EXPECT_EQ(result.exitCode, errorCase.exitCode) << label << "\n" << result.errors;
    for (const std::string& part : errorCase.messageParts) {
      EXPECT_NE(result.errors.find(part), std::string::npos)
          << label << ": expected \"" << part << "\" in: " << result.errors;
    }
    // Exactly one newline means that the message is a single line and that it is terminated; a
    // usage text printed after it would fail here.
    EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1)
        << label << ": " << result.errors;
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with check.
    EXPECT_EQ(result.errors.rfind("fxrender: ", 0), 0u) << label << ": " << result.errors;
    EXPECT_EQ(FilesIn(folder), before) << label;
  }
}

// Two sizes in one run, each timed against its own copy; with FX_PASS_TIMES
// the plug-in's groups come out as multiples of that copy, and its report
// lines do not reach standard error.
TEST(FxrenderBench, PrintsEachSizeAndItsPassGroupsAsMultiplesOfItsCopy) {
  const fxtest::ProgramResult result =
      RunFxrender({"--bench", "--size", "64x36,96x54", "--frames", "2"}, "FX_PASS_TIMES=1");
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.errors.find("passes ms:"), std::string::npos) << result.errors;
  const std::string& out = result.output;
  for (const char* part : {"frames:            2 at 64x36", "frames:            2 at 96x54",
                           "pass groups, mean ms over frames 1-30, and x the copy:", "  fields",
                           "  main", "x the copy    frame"}) {
    EXPECT_NE(out.find(part), std::string::npos) << "expected \"" << part << "\" in:\n" << out;
  }
  // The summary has one line per size with the frame and eight groups.
  for (const char* size : {"\n64x36 ", "\n96x54 "}) {
    // The newline in front and the space behind tie the match to the start of a summary line.
    // Without them "frames:            2 at 64x36" further up would be found first.
    const size_t at = out.find(size);
    ASSERT_NE(at, std::string::npos) << out;
    // Cuts out the line without its newlines. For "\n64x36 1.2\n" found at 0, the next newline is
    // at 10, so 10 - 0 - 1 = 9 characters are taken from position 1: "64x36 1.2".
    std::istringstream line(out.substr(at + 1, out.find('\n', at + 1) - at - 1));
    std::string label;
    line >> label;
    int figures = 0;
    // Reading stops at the end of the line or at the first word that is not a number, so a missing
    // or non-numeric column lowers the count and fails the check for 9 below.
    for (double multiple = 0.0; line >> multiple; ++figures) EXPECT_GE(multiple, 0.0) << label;
    EXPECT_EQ(figures, 9) << out;
  }
}

// The counterpart of the test above: the comparison with the copy is printed in any case, while
// the group table depends on FX_PASS_TIMES.
TEST(FxrenderBench, WithoutPassTimesPrintsTheFrameOnly) {
  const fxtest::ProgramResult result = RunFxrender({"--bench", "--size", "64x36", "--frames", "2"});
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_NE(result.output.find("ratio:"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("pass groups"), std::string::npos) << result.output;
}

TEST(FxrenderList, ShowsOurPluginAndItsParameterTable) {
  const fxtest::ProgramResult result = RunFxrender({"--list"});
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  // These are matched as plain text, column spacing included, so a change to a listed parameter's
  // position, name, range, default or options has to be made here too. Positions count from 0,
  // which is why 22 parameters end at 21. Rows ending in a newline also pin the end of their line;
  // the two range rows leave it open.
  const std::vector<std::string> expectedLines = {
      "Plug-in:     Dor Ruzudazerevo\n",
      "Identifier:  ZU03\n",
      "Type:        effect\n",
      "FFGL API:    2.1\n",
      "Version:     1.0\n",
      "Parameters (22):\n",
      "    0  Amount           Amount           range    0 .. 1            0.7",
      "    7  Motion_Sens      Motion Sens      range    0 .. 1            0.6",
      "   15  Material         Material         option                     \"None\"       "
      "\"None\", \"Auto\", \"Fragment\", \"Solid\", \"Leaf Paper\", \"Water\", \"Viscous\", "
      "\"Gas Fire\", \"Light\", \"Sparks\", \"Sand Dust\", \"Digital\"\n",
      "   21  Render_Scale     Render Scale     option                     \"Auto\"       "
      "\"Auto\", \"Full\", \"75%\", \"50%\"\n",
  };
  for (const std::string& line : expectedLines) {
    EXPECT_NE(result.output.find(line), std::string::npos) << "missing: " << line << "\nin:\n"
                                                           << result.output;
  }
}

TEST(FxrenderRender, PngSequenceThroughThePlugin) {
  const std::string folder = FreshFolder("png_sequence");
  const fxtest::ProgramResult result =
      RunFxrender({"--frames", "3", "--size", "96x54", "--set", "Material=Gas Fire", "--out",
                   folder + "/frame_%02d.png"});
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_NE(result.errors.find("3 frames"), std::string::npos) << result.errors;
  // Numbering starts at 0. Comparing the full listing also shows that no temporary name is left
  // behind after a successful run.
  ASSERT_EQ(FilesIn(folder),
            (std::vector<std::string>{"frame_00.png", "frame_01.png", "frame_02.png"}));
  for (const std::string& name : FilesIn(folder)) {
    const hostkit::Image frame = fxtest::LoadPng(folder + "/" + name);
    ASSERT_EQ(frame.width, 96u);
    ASSERT_EQ(frame.height, 54u);
    size_t covered = 0;
    // Starts at byte 3 and steps by 4, so it looks at the alpha of each RGBA pixel. At 96 x 54
    // there are 5184 pixels, and between 51 and 5183 of them must have some alpha.
    for (size_t i = 3; i < frame.rgba.size(); i += 4) covered += frame.rgba[i] > 0 ? 1 : 0;
    // The figure covers part of the picture, not none and not all of it.
    EXPECT_GT(covered, 50u) << name;
    EXPECT_LT(covered, size_t{96} * 54) << name;
  }
}

TEST(FxrenderRender, Mp4AndContactSheetThroughThePlugin) {
  const std::string folder = FreshFolder("mp4");
  const fxtest::ProgramResult result =
      RunFxrender({"--frames", "5", "--size", "96x54", "--fps", "25", "--out", folder + "/clip.mp4",
                   "--contact-sheet", folder + "/sheet.png"});
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"clip.mp4", "sheet.png"}));
  EXPECT_EQ(fxtest::CountVideoFrames(folder + "/clip.mp4"), 5);
  // Five tiles: four to a row, two rows, with 4-pixel gaps around them.
  const hostkit::Image sheet = fxtest::LoadPng(folder + "/sheet.png");
  // Four tiles and five gaps give 384 + 20 = 404 pixels across; two rows and three gaps give 108 +
  // 12 = 120 down. The fifth tile is what forces the second row.
  EXPECT_EQ(sheet.width, 4u * 96 + 5 * 4);
  EXPECT_EQ(sheet.height, 2u * 54 + 3 * 4);
}

TEST(FxrenderRender, MovKeepsAlpha) {
  const std::string folder = FreshFolder("mov");
  const fxtest::ProgramResult result =
      RunFxrender({"--bypass", "--frames", "4", "--size", "64x36", "--out", folder + "/clip.mov"});
  ASSERT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(fxtest::CountVideoFrames(folder + "/clip.mov"), 4);
  // Decoded back as an input, the figure is still keyed: some pixels fully
  // transparent, some opaque.
  const fxtest::ProgramResult back = RunFxrender({"--bypass", "--input", folder + "/clip.mov",
                                                  "--frames", "1", "--out", folder + "/first.png"});
  ASSERT_EQ(back.exitCode, 0) << back.errors;
  const hostkit::Image first = fxtest::LoadPng(folder + "/first.png");
  size_t transparent = 0;
  size_t opaque = 0;
  for (size_t i = 3; i < first.rgba.size(); i += 4) {
    // The exact end values are counted and soft edges are ignored. Had the alpha been lost on the
    // way through the video, every pixel would come back with the same value and one of the two
    // counts would stay 0.
    transparent += first.rgba[i] == 0 ? 1 : 0;
    opaque += first.rgba[i] == 255 ? 1 : 0;
  }
  EXPECT_GT(transparent, 0u);
  EXPECT_GT(opaque, 0u);
}

// A sequence whose third picture is broken stops the run there.
TEST(FxrenderFailedRun, LeavesNoFileUnderTheRequestedNameAndKeepsOldOnes) {
  const std::vector<std::vector<std::string>> outputs = {
      {"--out", "{dir}/out.mp4", "--contact-sheet", "{dir}/sheet.png"},
      {"--out", "{dir}/out_%d.png"},
  };
  for (const std::vector<std::string>& output : outputs) {
    const std::string folder = FreshFolder("failed_run");
    // The input pictures get a folder of their own, so the listing at the end shows them as the
    // single entry "input" and anything else there comes from the failed run.
    const std::string input = folder + "/input";
    std::filesystem::create_directories(input);
    const fxtest::ProgramResult made = RunFxrender(
        {"--bypass", "--frames", "4", "--size", "32x18", "--out", input + "/shot_%d.png"});
    ASSERT_EQ(made.exitCode, 0) << made.errors;
    // Numbering from 0 makes shot_2 the third picture. Two good frames come before it, so the run
    // fails with output already under way and not at its first read.
    WriteText(input + "/shot_2.png", "broken");
    // In the first case this is the very name requested and must survive the failure; in the
    // second it is an unrelated file that must be left alone.
    WriteText(folder + "/out.mp4", "an older render");

    std::vector<std::string> arguments = {"--bypass", "--input", input + "/shot_%d.png"};
    for (const std::string& argument : InFolder(output, folder)) arguments.push_back(argument);
    const fxtest::ProgramResult result = RunFxrender(arguments);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errors.find("shot_2.png"), std::string::npos) << result.errors;
    // Neither the contact sheet nor out_0.png and out_1.png, whose input pictures were good, may
    // appear, and no temporary names may remain.
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"input", "out.mp4"}));
    EXPECT_EQ(ReadText(folder + "/out.mp4"), "an older render");
  }
}

// The scene is a function of time alone: the picture at 0.5 s is the same
// whether it is the 6th frame at 10 fps or the 11th at 20 fps, in another
// process, and it differs from the picture a tenth of a second earlier.
TEST(FxrenderScene, SameTimeGivesTheSameFrameOnEveryRun) {
  const std::string folder = FreshFolder("scene");
  // The prefixes keep the three runs apart in one folder. Runs a and c have the same settings and
  // test repeatability; b reaches the same moment at another frame rate.
  for (const auto& [fps, frames, prefix] :
       std::vector<std::tuple<std::string, std::string, std::string>>{
           {"10", "6", "a"}, {"20", "11", "b"}, {"10", "6", "c"}}) {
    const fxtest::ProgramResult result =
        RunFxrender({"--bypass", "--fps", fps, "--frames", frames, "--size", "160x90", "--out",
                     folder + "/" + prefix + "_%02d.png"});
    ASSERT_EQ(result.exitCode, 0) << result.errors;
  }
  // File numbers count from 0, so the time is number / fps: a_05 is 5 / 10 = 0.5 s, b_10 is 10 /
  // 20 = 0.5 s and a_04 is 0.4 s.
  const std::string atHalfSecond = ReadText(folder + "/a_05.png");
  // Needed because ReadText gives an empty string for a missing file, and two missing files would
  // otherwise compare as equal.
  EXPECT_FALSE(atHalfSecond.empty());
  // Compares the encoded files and not decoded pixels, so the PNG writing has to be repeatable as
  // well as the scene.
  EXPECT_EQ(atHalfSecond, ReadText(folder + "/b_10.png"));
  EXPECT_EQ(atHalfSecond, ReadText(folder + "/c_05.png"));
  // Rules out a scene that stands still, which would pass the two equality checks.
  EXPECT_NE(atHalfSecond, ReadText(folder + "/a_04.png"));
}

}  // namespace
