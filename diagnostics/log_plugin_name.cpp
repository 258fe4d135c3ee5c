#include "diagnostics/log_plugin_name.h"

#include <mutex>

namespace diagnostics {
namespace {

struct RegisteredName {
  std::mutex mutex;
  std::string name;
};

// The host may ask for the record on another thread than the one it renders on.
RegisteredName& Registered() {
  static RegisteredName registered;
  return registered;
}

}  // namespace

void SetLogPluginName(std::string_view name) {
  RegisteredName& registered = Registered();
  std::lock_guard<std::mutex> lock(registered.mutex);
  registered.name = std::string(name);
}

std::string LogPluginName() {
  RegisteredName& registered = Registered();
  std::lock_guard<std::mutex> lock(registered.mutex);
  return registered.name;
}

}  // namespace diagnostics
