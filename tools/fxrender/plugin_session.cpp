/*
 * Finds a plug-in file and drives one plug-in through its life. Open loads and initialises it and
 * reads its parameters; Instantiate then stores the instance that Resize, SendFrameState and
 * Process hand to the host without checking it, so it must succeed first. Close undoes both stages
 * and has to be called explicitly.
 */
#include "tools/fxrender/plugin_session.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace fxrender {
namespace {

#if defined(_WIN32)
constexpr const char* kPluginFileName = "Dar_Izizovavizez.dll";
std::filesystem::path ExecutableFolder() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::filesystem::path(std::wstring(path, length)).parent_path();
}
#else
constexpr const char* kPluginFileName = "Dar_Izizovavizez.so";
std::filesystem::path ExecutableFolder() {
  std::error_code failure;
  return std::filesystem::read_symlink("/proc/self/exe", failure).parent_path();
}
#endif

// Whatever the plug-in logs goes to standard error, marked as its own.
void PrintPluginMessage(char* message) {
  if (message != nullptr) std::fprintf(stderr, "plug-in: %s\n", message);
}

}  // namespace

std::string ChoosePluginPath(const std::string& requested, std::string* error) {
  // A requested path is returned unchecked, so a wrong one is reported by PluginSession::Open.
  if (!requested.empty()) return requested;
  const std::string beside = (ExecutableFolder() / kPluginFileName).string();
  std::error_code failure;
  // With the error_code overload, a path that cannot be examined counts as not found instead of
  // throwing.
  if (std::filesystem::is_regular_file(beside, failure)) return beside;
  const std::string built = FXRENDER_DEFAULT_PLUGIN;
  if (std::filesystem::is_regular_file(built, failure)) return built;
  *error = "no plug-in found beside fxrender (" + beside + ") nor at " + built +
           "; build it or give --plugin PATH";
  return "";
}

std::unique_ptr<PluginSession> PluginSession::Open(const std::string& path, std::string* error,
                                                   const char* hostName) {
  std::unique_ptr<hostkit::PluginLibrary> library = hostkit::PluginLibrary::Open(path, error);
  if (!library) return nullptr;
  // The constructor is private, which rules out make_unique. It builds host_ from library_, so
  // library_ has to stay declared before host_.
  std::unique_ptr<PluginSession> session(new PluginSession(std::move(library)));
  const std::optional<hostkit::PluginInfo> info = session->host_.Info();
  if (!info) {
    *error = path + " gives no FFGL information record";
    return nullptr;
  }
  session->initialised_ = session->host_.Initialise();
  if (!session->initialised_) {
    *error = info->name + " (" + path + ") refused to initialise";
    return nullptr;
  }
  session->host_.SetHostInfo(hostName, "1.0");
  // The plug-in may offer no log hook. Where it does, the hook is set before the parameters are
  // read and before any instance exists, so messages about a refused viewport can reach the
  // terminal.
  if (session->library_->SetLogCallback() != nullptr) {
    session->library_->SetLogCallback()(PrintPluginMessage);
  }
  session->parameters_ = ReadParameters(session->host_);
  return session;
}

bool PluginSession::Instantiate(uint32_t width, uint32_t height, std::string* error) {
  instance_ = host_.Instantiate(ffgl::Viewport{0, 0, width, height});
  // instance_ stays null on refusal, so Close skips the instance but still deinitialises the
  // plug-in.
  if (instance_ == nullptr) {
    *error = "the plug-in refused to instantiate for a " + std::to_string(width) + "x" +
             std::to_string(height) + " viewport (its own messages, if any, are on the terminal)";
    return false;
  }
  return true;
}

bool PluginSession::Resize(uint32_t width, uint32_t height, std::string* error) {
  if (host_.Resize(instance_, ffgl::Viewport{0, 0, width, height})) return true;
  *error = "the plug-in refused the new viewport " + std::to_string(width) + "x" +
           std::to_string(height);
  return false;
}

void PluginSession::SendFrameState(const std::vector<ParameterValue>& values, double seconds,
                                   double bpm) {
  for (const ParameterValue& value : values)
    host_.SetParameter(instance_, value.index, value.value);
  host_.SetTime(instance_, seconds);
  // Four beats to the bar.
  const double bars = seconds * bpm / 60.0 / 4.0;
  // The beat is sent as the position within the bar, from 0 up to 1. At 120 bpm, 3 seconds are 6
  // beats or 1.5 bars, which gives 0.5.
  host_.SetBeatInfo(instance_, static_cast<float>(bpm),
                    static_cast<float>(bars - std::floor(bars)));
}

bool PluginSession::Process(const hostkit::InputTexture& input, uint32_t hostFbo,
                            std::string* error) {
  if (host_.ProcessOpenGL(instance_, {input}, hostFbo) == ffgl::kSuccess) return true;
  *error = "the plug-in failed to draw a frame";
  return false;
}

// The instance goes before the plug-in that made it. Both markers are cleared, so a second call
// does nothing, and a session that was never instantiated can be closed too.
void PluginSession::Close() {
  if (instance_ != nullptr) host_.Deinstantiate(instance_);
  instance_ = nullptr;
  if (initialised_) host_.Deinitialise();
  initialised_ = false;
}

}  // namespace fxrender
