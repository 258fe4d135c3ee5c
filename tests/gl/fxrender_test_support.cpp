/*
 * Builds a shell command from a program and its arguments, waits for it to end, and returns its
 * exit code with what it wrote to both output streams. The streams go through files in one
 * captures folder that is emptied at the start of each run, so runs must follow one another. The
 * other helpers prepare and list folders and read back the videos and pictures a run leaves.
 */
#include "tests/gl/fxrender_test_support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/hostkit/png_file.h"

namespace fxtest {
namespace {

// Single quotes keep the shell from touching spaces, $ or %. A quote inside the word closes the
// string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string ReadText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A status that is not a normal exit becomes -1, which no exit code can equal.
int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

ProgramResult RunFxrender(const std::vector<std::string>& arguments,
                          const std::string& environment) {
  return RunProgram(FXRENDER_PATH, arguments, environment);
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& environment) {
  const std::string captures = FreshFolder("captures");
  // Under the sanitizers the child keeps its address and undefined-behaviour
  // checks, but not the leak check: LeakSanitizer's tracer dies with SIGSEGV
  // when fxrender is started from this test process (not when it is started
  // from a shell), which would read as fxrender failing.
  std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" " + environment + " " +
                        Quoted(program);
  for (const std::string& argument : arguments) command += " " + Quoted(argument);
  command += " >" + Quoted(captures + "/out.txt") + " 2>" + Quoted(captures + "/err.txt");
  ProgramResult result;
  result.exitCode = ExitCodeOf(std::system(command.c_str()));
  result.output = ReadText(captures + "/out.txt");
  result.errors = ReadText(captures + "/err.txt");
  return result;
}

std::string FreshFolder(const std::string& name) {
  const std::string folder = std::string(FX_TEST_OUTPUT_DIR) + "/fxrender/" + name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

// Subfolders are listed too, by name, but not entered.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified; sorting lets callers compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

int CountVideoFrames(const std::string& path) {
  const std::string command =
      "ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames "
      "-of csv=p=0 " +
      Quoted(path);
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return -1;
  char line[64] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  // Closed before any return, so that ffprobe is waited for even when it printed nothing.
  const int status = pclose(pipe);
  if (!read || ExitCodeOf(status) != 0) return -1;
  return std::atoi(line);
}

hostkit::Image LoadPng(const std::string& path) {
  std::string error;
  std::optional<hostkit::Image> image = hostkit::ReadPng(path, &error);
  // Records the failure without stopping the test; the caller then gets a default image.
  EXPECT_TRUE(image.has_value()) << error;
  return image.value_or(hostkit::Image());
}

}  // namespace fxtest
