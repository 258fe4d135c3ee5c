// Linux and macOS side of the platform layer.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "platform/documents_folders.h"
#include "platform/platform.h"

namespace platform {
namespace {

using GetCurrentContextFn = void* (*)();

// The value of an environment variable that is set and not empty.
const char* NonEmptyVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (!path.empty() && path.back() == '/') path.pop_back();
  return path;
}

// Looked up at run time so the plug-in links neither libEGL nor libGLX (nor,
// on macOS, names CGL at link time): a host has loaded whichever of them its
// context came from.
GetCurrentContextFn LookUp(const char* name) {
  return reinterpret_cast<GetCurrentContextFn>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

void* CurrentGLContext() {
#if defined(__APPLE__)
  static const GetCurrentContextFn cglGetCurrent = LookUp("CGLGetCurrentContext");
  if (cglGetCurrent != nullptr) return cglGetCurrent();
#endif
  static const GetCurrentContextFn eglGetCurrent = LookUp("eglGetCurrentContext");
  static const GetCurrentContextFn glxGetCurrent = LookUp("glXGetCurrentContext");
  if (eglGetCurrent != nullptr) {
    if (void* context = eglGetCurrent()) return context;
  }
  if (glxGetCurrent != nullptr) return glxGetCurrent();
  return nullptr;
}

void WriteDebuggerOutput(std::string_view) {}

std::vector<std::string> DocumentsSubfolderCandidates(std::string_view subfolder) {
  std::string documents;
  if (const char* xdg = NonEmptyVariable("XDG_DOCUMENTS_DIR")) {
    documents = WithoutTrailingSlashes(xdg);
  } else if (const char* home = NonEmptyVariable("HOME")) {
    documents = WithoutTrailingSlashes(home) + "/Documents";
  } else {
    return {};
  }
  return {documents + "/" + std::string(subfolder) + "/"};
}

bool PathExists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

bool AppendToFile(const std::string& path, std::string_view text) {
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

bool LocalTime(std::time_t moment, std::tm* result) {
  return localtime_r(&moment, result) != nullptr;
}

}  // namespace platform
