// Running the fxrender program from tests, each case in a folder of its own.
#pragma once

#include <string>
#include <vector>

#include "tools/hostkit/image.h"

namespace fxtest {

struct ProgramResult {
  int exitCode = -1;
  std::string output;  // standard output
  std::string errors;  // standard error
};

// Runs a program with the arguments (each passed as one word); environment is
// an optional "NAME=value" prefix for the command.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& environment = "");

// Runs fxrender with the arguments (each passed as one word); environment is
// an optional "NAME=value" prefix for the command.
ProgramResult RunFxrender(const std::vector<std::string>& arguments,
                          const std::string& environment = "");

// A fresh, empty folder under the test output folder.
std::string FreshFolder(const std::string& name);

// Every file in a folder, by name.
std::vector<std::string> FilesIn(const std::string& folder);

// The number of video frames ffprobe counts by decoding the file; -1 when it
// cannot read it.
int CountVideoFrames(const std::string& path);

hostkit::Image LoadPng(const std::string& path);

}  // namespace fxtest
