// An FFGL plug-in library loaded at run time, the way a video host loads it:
// only its exported entry points are used.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "sdk/ffgl_abi.h"

namespace hostkit {

class PluginLibrary {
 public:
  // Returns null with a one-line reason when the file cannot be loaded or does
  // not export plugMain.
  static std::unique_ptr<PluginLibrary> Open(const std::string& path, std::string* error);

  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;
  ~PluginLibrary();

  ffgl::PlugMainFn PlugMain() const { return plugMain_; }
  // Null when the library does not export SetLogCallback (it is optional).
  ffgl::SetLogCallbackFn SetLogCallback() const { return setLogCallback_; }
  const std::string& Path() const { return path_; }

 private:
  PluginLibrary(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}

  void* handle_;
  std::string path_;
  ffgl::PlugMainFn plugMain_ = nullptr;
  ffgl::SetLogCallbackFn setLogCallback_ = nullptr;
};

}  // namespace hostkit
