// One FFGL plug-in driven the way a video host drives it: load, initialise,
// instantiate for a viewport, then per frame send every parameter, the time
// and the beat before process-OpenGL; finally deinstantiate and deinitialise.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/fxrender/parameters.h"
#include "tools/hostkit/ffgl_host.h"
#include "tools/hostkit/plugin_library.h"

namespace fxrender {

// --plugin PATH, else the plug-in beside this program, else the one built
// with it. Empty with a reason when there is none.
std::string ChoosePluginPath(const std::string& requested, std::string* error);

class PluginSession {
 public:
  // Loads and initialises the plug-in, telling it which host runs it; no GL
  // context is needed yet.
  static std::unique_ptr<PluginSession> Open(const std::string& path, std::string* error,
                                             const char* hostName = "fxrender");

  const hostkit::FfglHost& Host() const { return host_; }
  const std::vector<Parameter>& Parameters() const { return parameters_; }

  // Needs the GL context current.
  bool Instantiate(uint32_t width, uint32_t height, std::string* error);
  bool Resize(uint32_t width, uint32_t height, std::string* error);
  // What a host sends before each frame: every parameter, the time, the beat.
  void SendFrameState(const std::vector<ParameterValue>& values, double seconds, double bpm);
  bool Process(const hostkit::InputTexture& input, uint32_t hostFbo, std::string* error);
  const std::string& Path() const { return library_->Path(); }
  // Deinstantiates (with the GL context current) and deinitialises. The one
  // release path: the destructor makes no plug-in call.
  void Close();

 private:
  PluginSession(std::unique_ptr<hostkit::PluginLibrary> library)
      : library_(std::move(library)), host_(library_->PlugMain()) {}

  std::unique_ptr<hostkit::PluginLibrary> library_;
  hostkit::FfglHost host_;
  std::vector<Parameter> parameters_;
  bool initialised_ = false;
  void* instance_ = nullptr;
};

}  // namespace fxrender
