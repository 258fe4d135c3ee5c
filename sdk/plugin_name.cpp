#include "sdk/plugin_name.h"

#include <mutex>

namespace sdk {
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

void SetPluginName(std::string_view name) {
  RegisteredName& registered = Registered();
  std::lock_guard<std::mutex> lock(registered.mutex);
  registered.name = std::string(name);
}

std::string PluginName() {
  RegisteredName& registered = Registered();
  std::lock_guard<std::mutex> lock(registered.mutex);
  return registered.name;
}

}  // namespace sdk
