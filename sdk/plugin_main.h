// The body of plugMain: turns host calls into calls on plug-in objects.
#pragma once

#include "sdk/ffgl_abi.h"

namespace sdk {

ffgl::FFMixed PlugMain(uint32_t functionCode, ffgl::FFMixed inputValue, void* instanceID);
void SetLogCallback(ffgl::LogCallbackFn callback);

}  // namespace sdk
