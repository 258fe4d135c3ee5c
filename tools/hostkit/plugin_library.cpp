/*
 * Loads a plug-in library and looks up its entry points by name. Two sets of three small helpers,
 * one for Windows and one for dlopen platforms, hide the system calls, so Open and the destructor
 * are the same everywhere.
 */
#include "tools/hostkit/plugin_library.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace hostkit {
namespace {

#if defined(_WIN32)
void* LoadLibraryFile(const std::string& path, std::string* error) {
  HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr) {
    *error = "cannot load " + path + " (Windows error " + std::to_string(GetLastError()) + ")";
  }
  return reinterpret_cast<void*>(module);
}
void* FindSymbol(void* handle, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
void CloseLibrary(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
#else
void* LoadLibraryFile(const std::string& path, std::string* error) {
  // RTLD_NOW resolves undefined symbols at load, so a missing dependency fails here and not in the
  // middle of a later call. RTLD_LOCAL keeps the plug-in's symbols from satisfying libraries
  // loaded afterwards.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    *error = "cannot load " + path + ": " + (reason != nullptr ? reason : "unknown reason");
  }
  return handle;
}
void* FindSymbol(void* handle, const char* name) { return dlsym(handle, name); }
void CloseLibrary(void* handle) { dlclose(handle); }
#endif

}  // namespace

std::unique_ptr<PluginLibrary> PluginLibrary::Open(const std::string& path, std::string* error) {
  std::string ignored;
  // The helpers write through the pointer unchecked, so it must never be null past here.
  if (error == nullptr) error = &ignored;
  void* handle = LoadLibraryFile(path, error);
  if (handle == nullptr) return nullptr;
  // Owns the handle before the lookups, so a library without plugMain is closed on return.
  std::unique_ptr<PluginLibrary> library(new PluginLibrary(handle, path));
  library->plugMain_ = reinterpret_cast<ffgl::PlugMainFn>(FindSymbol(handle, "plugMain"));
  library->setLogCallback_ =
      reinterpret_cast<ffgl::SetLogCallbackFn>(FindSymbol(handle, "SetLogCallback"));
  if (library->plugMain_ == nullptr) {
    *error = path + " is not an FFGL plug-in: it does not export plugMain";
    return nullptr;
  }
  return library;
}

// Function pointers taken from this object must not be called after this, as their code may be
// unmapped.
PluginLibrary::~PluginLibrary() { CloseLibrary(handle_); }

}  // namespace hostkit
