// Standard error sent to a temporary file for a while, to read what the
// plug-in printed there (its pass times). Our own process's stream only: a
// plug-in with a C runtime of its own (a Windows DLL may have one) still
// writes past the capture.
#pragma once

#include <cstdio>
#include <string>

namespace fxrender {

class StderrCapture {
 public:
  StderrCapture() = default;
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  ~StderrCapture();  // gives standard error back if Finish was not called

  bool Start();
  // What was written since Start (so far), without ending the capture.
  std::string Text();
  // Gives standard error back and returns all that was written to it.
  std::string Finish();

 private:
  std::FILE* file_ = nullptr;
  int savedDescriptor_ = -1;
};

}  // namespace fxrender
