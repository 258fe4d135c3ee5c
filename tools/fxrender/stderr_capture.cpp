/*
 * Points the standard error descriptor at a temporary file and later back again. A non-null file_
 * marks a running capture: Start sets it together with savedDescriptor_ or leaves both unset, and
 * the other methods return empty text without it.
 */
#include "tools/fxrender/stderr_capture.h"

#if defined(_WIN32)
#include <io.h>
#define FXRENDER_DUP _dup
#define FXRENDER_DUP2 _dup2
#define FXRENDER_CLOSE _close
#define FXRENDER_FILENO _fileno
#else
#include <unistd.h>
#define FXRENDER_DUP dup
#define FXRENDER_DUP2 dup2
#define FXRENDER_CLOSE close
#define FXRENDER_FILENO fileno
#endif

namespace fxrender {

bool StderrCapture::Start() {
  if (file_ != nullptr) return true;
  // Text buffered before the capture still goes to the old destination.
  std::fflush(stderr);
  file_ = std::tmpfile();
  if (file_ == nullptr) return false;
  savedDescriptor_ = FXRENDER_DUP(FXRENDER_FILENO(stderr));
  if (savedDescriptor_ < 0 || FXRENDER_DUP2(FXRENDER_FILENO(file_), FXRENDER_FILENO(stderr)) < 0) {
    if (savedDescriptor_ >= 0) FXRENDER_CLOSE(savedDescriptor_);
    savedDescriptor_ = -1;
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  return true;
}

std::string StderrCapture::Text() {
  if (file_ == nullptr) return {};
  std::fflush(stderr);
  std::string text;
  std::rewind(file_);
  char buffer[4096];
  size_t read = 0;
  while ((read = std::fread(buffer, 1, sizeof buffer, file_)) > 0) text.append(buffer, read);
  // The duplicated descriptor shares its offset with file_, so reading moved the place where
  // standard error writes next.
  std::fseek(file_, 0, SEEK_END);
  return text;
}

std::string StderrCapture::Finish() {
  if (file_ == nullptr) return {};
  // Text flushes the stream, so it must run before the descriptor is put back.
  std::string text = Text();
  FXRENDER_DUP2(savedDescriptor_, FXRENDER_FILENO(stderr));
  FXRENDER_CLOSE(savedDescriptor_);
  savedDescriptor_ = -1;
  std::fclose(file_);
  file_ = nullptr;
  return text;
}

StderrCapture::~StderrCapture() { Finish(); }

}  // namespace fxrender
