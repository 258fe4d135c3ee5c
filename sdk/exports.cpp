// The two functions a plug-in library exports; everything else is hidden.
#include "sdk/plugin_main.h"

#if defined(_WIN32)
#define FFGL_EXPORT extern "C" __declspec(dllexport)
#else
#define FFGL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

FFGL_EXPORT ffgl::FFMixed FFGL_CALL plugMain(uint32_t functionCode, ffgl::FFMixed inputValue,
                                             void* instanceID) {
  return sdk::PlugMain(functionCode, inputValue, instanceID);
}

FFGL_EXPORT void FFGL_CALL SetLogCallback(ffgl::LogCallbackFn callback) {
  sdk::SetLogCallback(callback);
}
