// Binary interface between an FFGL 2.x host and a plug-in (x86_64 and Win64).
// Shared by the plug-in side (sdk/) and our own host programs (tools/, tests/):
// both sides speak only through plugMain, so this header holds nothing but the
// wire types and codes.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(_WIN32)
#define FFGL_CALL __stdcall
#else
#define FFGL_CALL
#endif

namespace ffgl {

union FFMixed {
  uint32_t UIntValue;
  void* PointerValue;
};

using PlugMainFn = FFMixed(FFGL_CALL*)(uint32_t functionCode, FFMixed inputValue, void* instanceID);
using LogCallbackFn = void (*)(char* message);
using SetLogCallbackFn = void(FFGL_CALL*)(LogCallbackFn callback);

constexpr uint32_t kSuccess = 0;
constexpr uint32_t kFailure = 0xFFFFFFFFu;
constexpr uint32_t kSupported = 1;
constexpr uint32_t kUnsupported = 0;

enum FunctionCode : uint32_t {
  kGetInfo = 0,
  kDeinitialise = 2,
  kGetNumParameters = 4,
  kGetParameterName = 5,
  kGetParameterDefault = 6,
  kGetParameterDisplay = 7,
  kSetParameter = 8,
  kGetParameter = 9,
  kGetPluginCaps = 10,
  kGetExtendedInfo = 13,
  kGetParameterType = 15,
  kGetInputStatus = 16,
  kProcessOpenGL = 17,
  kInstantiateGL = 18,
  kDeinstantiateGL = 19,
  kSetTime = 20,
  kConnect = 21,
  kDisconnect = 22,
  kResize = 23,
  kGetNumParameterElements = 31,
  kGetPluginShortName = 33,
  kInitialise = 34,
  kGetParameterElementName = 35,
  kGetParameterElementValue = 36,
  kSetParameterElementValue = 37,
  kSetBeatInfo = 38,
  kSetHostInfo = 39,
  kSetSampleRate = 40,
  kGetRange = 41,
  kGetParameterDisplayName = 51,
};

enum Capability : uint32_t {
  kCapSetTime = 5,
  kCapMinInputFrames = 10,
  kCapMaxInputFrames = 11,
  kCapTopLeftTextureOrientation = 16,
};

enum ParameterType : uint32_t {
  kTypeBoolean = 0,
  kTypeStandard = 10,
  kTypeOption = 11,
  kTypeText = 100,
};

constexpr uint32_t kPluginTypeEffect = 0;

struct PluginInfoStruct {
  uint32_t APIMajorVersion;
  uint32_t APIMinorVersion;
  char PluginUniqueID[4];
  char PluginName[16];
  uint32_t PluginType;
};

struct PluginExtendedInfoStruct {
  uint32_t PluginMajorVersion;
  uint32_t PluginMinorVersion;
  const char* Description;
  const char* About;
  uint32_t FreeFrameExtendedDataSize;
  void* FreeFrameExtendedDataBlock;
};

struct SetParameterStruct {
  uint32_t ParameterNumber;
  FFMixed NewParameterValue;
};

struct TextureStruct {
  uint32_t Width;
  uint32_t Height;
  uint32_t HardwareWidth;
  uint32_t HardwareHeight;
  uint32_t Handle;
};

struct ProcessOpenGLStruct {
  uint32_t numInputTextures;
  TextureStruct** inputTextures;
  uint32_t HostFBO;
};

struct Viewport {
  uint32_t x;
  uint32_t y;
  uint32_t width;
  uint32_t height;
};

struct ElementQuery {
  uint32_t ParameterNumber;
  uint32_t ElementNumber;
};

struct SetElementValueStruct {
  uint32_t ParameterNumber;
  uint32_t ElementNumber;
  FFMixed NewParameterValue;
};

struct BeatInfo {
  float bpm;
  float barPhase;
};

struct HostInfo {
  const char* name;
  const char* version;
};

struct RangeQuery {
  uint32_t parameterNumber;
  struct {
    float min;
    float max;
  } range;
};

struct DisplayNameQuery {
  uint32_t parameterNumber;
  struct {
    char* address;
    uint32_t maxToWrite;
  } buffer;
};

// Floats cross the ABI as their 32-bit pattern in UIntValue; the union is
// zeroed first so the upper half of the pointer member is never garbage.
inline FFMixed MixedFromUInt(uint32_t value) {
  FFMixed mixed;
  mixed.PointerValue = nullptr;
  mixed.UIntValue = value;
  return mixed;
}

inline FFMixed MixedFromPointer(void* pointer) {
  FFMixed mixed;
  mixed.PointerValue = pointer;
  return mixed;
}

inline FFMixed MixedFromFloat(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return MixedFromUInt(bits);
}

inline float FloatFromMixed(FFMixed mixed) {
  float value;
  std::memcpy(&value, &mixed.UIntValue, sizeof value);
  return value;
}

}  // namespace ffgl
