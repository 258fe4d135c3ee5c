/*
 * Starts a program with one pipe joined to its standard input or output, moves bytes through that
 * pipe and collects the exit status. Start sets pipe_ and direction_; Write, ReadExactly and
 * ReadAll then use the stream, and Finish or Stop ends it. The POSIX branch also keeps the child's
 * id in processId_, where -1 means there is nothing to wait for, while the Windows branch leaves
 * the process to _popen and _pclose. RunAndCapture is the whole cycle in one call.
 */
#include "tools/fxrender/child_process.h"

#if defined(_WIN32)
#include <stdio.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;
#endif

namespace fxrender {

#if defined(_WIN32)
namespace {

// cmd.exe needs every argument quoted; ours never hold quotes themselves.
std::string CommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) line += "\"" + argument + "\" ";
  return line;
}

}  // namespace

bool ChildProcess::Start(const std::vector<std::string>& arguments, Pipe pipe, std::string* error) {
  direction_ = pipe;
  // Binary mode keeps the C library from translating line endings in the data.
  pipe_ = _popen(CommandLine(arguments).c_str(), pipe == Pipe::kToChild ? "wb" : "rb");
  if (pipe_ == nullptr) *error = "cannot run " + arguments.front();
  return pipe_ != nullptr;
}

bool ChildProcess::Finish() {
  if (pipe_ == nullptr) return false;
  const int status = _pclose(pipe_);
  pipe_ = nullptr;
  return status == 0;
}

void ChildProcess::Stop() { Finish(); }

#else

bool ChildProcess::Start(const std::vector<std::string>& arguments, Pipe pipe, std::string* error) {
  // Close-on-exec, so no later child holds on to this pipe (a writer kept open
  // by another program would never let ffmpeg see the end of its input).
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    *error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  const int childEnd = pipe == Pipe::kToChild ? ends[0] : ends[1];
  const int ourEnd = pipe == Pipe::kToChild ? ends[1] : ends[0];
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicate does not inherit close-on-exec, so the child keeps this end as its standard
  // stream while the original descriptors close at exec.
  posix_spawn_file_actions_adddup2(&actions, childEnd,
                                   pipe == Pipe::kToChild ? STDIN_FILENO : STDOUT_FILENO);

  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawnp searches PATH and returns the error number itself, hence strerror(result) below
  // rather than errno.
  const int result = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While our copy of a write end stayed open, reading here would never reach the end of the
  // child's output.
  close(childEnd);
  if (result != 0) {
    close(ourEnd);
    *error = result == ENOENT ? "the '" + arguments.front() + "' program was not found on PATH"
                              : "cannot run " + arguments.front() + ": " + std::strerror(result);
    return false;
  }
  processId_ = child;
  direction_ = pipe;
  pipe_ = fdopen(ourEnd, pipe == Pipe::kToChild ? "w" : "r");
  return true;
}

bool ChildProcess::Finish() {
  // The pipe closes before the wait: a child that reads until the end of its input would otherwise
  // never exit, and both sides would block.
  if (pipe_ != nullptr) std::fclose(pipe_);
  pipe_ = nullptr;
  if (processId_ < 0) return false;
  int status = 0;
  const pid_t child = static_cast<pid_t>(processId_);
  // Cleared before the wait, so a second Finish returns false instead of waiting on an id the
  // system may have reused.
  processId_ = -1;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Closing the pipe alone would make ffmpeg report a broken pipe. Asked to
// terminate, it winds down by itself; what it still writes is read and
// dropped so it can finish.
void ChildProcess::Stop() {
  if (processId_ >= 0) kill(static_cast<pid_t>(processId_), SIGTERM);
  if (pipe_ != nullptr && direction_ == Pipe::kFromChild) {
    char buffer[4096];
    while (std::fread(buffer, 1, sizeof buffer, pipe_) > 0) {
    }
  }
  Finish();
}

#endif

ChildProcess::~ChildProcess() {
  // An object that was never started still has direction_ kToChild and no pipe, so Finish returns
  // at once.
  if (direction_ == Pipe::kFromChild) {
    Stop();
  } else {
    Finish();
  }
}

bool ChildProcess::Write(const void* data, size_t size) {
  return pipe_ != nullptr && std::fwrite(data, 1, size, pipe_) == size;
}

bool ChildProcess::ReadExactly(void* data, size_t size) {
  return pipe_ != nullptr && std::fread(data, 1, size, pipe_) == size;
}

bool ChildProcess::ReadAll(std::string* text) {
  if (pipe_ == nullptr) return false;
  char buffer[4096];
  size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe_)) > 0) text->append(buffer, count);
  return std::ferror(pipe_) == 0;
}

bool RunAndCapture(const std::vector<std::string>& arguments, std::string* output,
                   std::string* error) {
  ChildProcess child;
  if (!child.Start(arguments, ChildProcess::Pipe::kFromChild, error)) return false;
  output->clear();
  const bool read = child.ReadAll(output);
  // Finish stands first in the condition so the child is waited for even when reading failed.
  // After a failure, output may hold partial text.
  if (child.Finish() && read) return true;
  *error = arguments.front() + " failed";
  return false;
}

}  // namespace fxrender
