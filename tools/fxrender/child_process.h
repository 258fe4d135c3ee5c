// A helper program (ffmpeg, ffprobe) run with an exact argument list and one
// pipe: we either feed its standard input or read its standard output.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace fxrender {

class ChildProcess {
 public:
  enum class Pipe { kToChild, kFromChild };

  // Returns false with a one-line reason when the program cannot be started
  // (for example, it is not installed).
  bool Start(const std::vector<std::string>& arguments, Pipe pipe, std::string* error);
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // A child we still read from is stopped (its output is no longer wanted);
  // one we write to gets the end of its input and is waited for.
  ~ChildProcess();

  bool Write(const void* data, size_t size);
  // Reads exactly size bytes; false at the end of the stream or on error.
  bool ReadExactly(void* data, size_t size);
  // Reads until the end of the stream.
  bool ReadAll(std::string* text);
  // Closes our end of the pipe and waits; true when the program exited with 0.
  bool Finish();
  // Ends the program early, quietly, and waits for it.
  void Stop();

 private:
  FILE* pipe_ = nullptr;
  Pipe direction_ = Pipe::kToChild;
  long long processId_ = -1;
};

// Runs a program to completion and returns its standard output; false with a
// reason when it cannot start or exits with an error.
bool RunAndCapture(const std::vector<std::string>& arguments, std::string* output,
                   std::string* error);

}  // namespace fxrender
