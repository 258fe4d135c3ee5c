#include "sdk/plugin_main.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "sdk/plugin_definition.h"
#include "sdk/plugin_name.h"

namespace sdk {
namespace {

using ffgl::FFMixed;

// Stored for the host's sake; nothing in the plug-in writes to the host's log.
ffgl::LogCallbackFn hostLogCallback = nullptr;

// The set records addresses without owning them: an object lives from the release() in
// InstantiateGL to the delete in DeinstantiateGL. The mutex covers both other members.
struct ProcessState {
  std::mutex mutex;
  std::unique_ptr<CFFGLPlugin> prototype;
  std::set<CFFGLPlugin*> instances;  // every object the host holds
};

// A function-local static is built on first use, and C++ makes that first use thread-safe, so a
// query may come before kInitialise.
ProcessState& State() {
  static ProcessState state;
  return state;
}

// Fixed-width fields are filled character by character, stopping after the
// width or after a terminating zero has been copied.
template <size_t N>
void CopyFixed(char (&field)[N], const char* text) {
  // Clearing first leaves zeros after a short text: "FX" in a field of four becomes F, X, 0, 0. A
  // text as long as the field fills it with no terminating zero, so readers must go by the width.
  std::memset(field, 0, N);
  for (size_t i = 0; i < N; ++i) {
    field[i] = text[i];
    if (text[i] == '\0') break;
  }
}

// Built on the first request and then kept, so the address given to the host stays the same for
// later calls.
const ffgl::PluginInfoStruct& InfoRecord() {
  static const ffgl::PluginInfoStruct record = [] {
    const PluginDefinition& definition = GetPluginDefinition();
    ffgl::PluginInfoStruct info{};
    info.APIMajorVersion = definition.apiMajorVersion;
    info.APIMinorVersion = definition.apiMinorVersion;
    CopyFixed(info.PluginUniqueID, definition.identifier);
    CopyFixed(info.PluginName, definition.name);
    info.PluginType = definition.type;
    return info;
  }();
  return record;
}

// Hosts read the texts without looking: a text that is left out is empty.
const char* TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

ffgl::PluginExtendedInfoStruct& ExtendedInfo() {
  static ffgl::PluginExtendedInfoStruct record = [] {
    const PluginDefinition& definition = GetPluginDefinition();
    return ffgl::PluginExtendedInfoStruct{definition.majorVersion,
                                          definition.minorVersion,
                                          TextOrEmpty(definition.description),
                                          TextOrEmpty(definition.about),
                                          0,
                                          nullptr};
  }();
  return record;
}

// The short name: the plug-in's name, which fits the sixteen characters a
// host shows, always terminated.
const char* ShortName() {
  static const std::string name = [] {
    const char* full = TextOrEmpty(GetPluginDefinition().name);
    return std::string(full, strnlen(full, sizeof ffgl::PluginInfoStruct::PluginName));
  }();
  return name.c_str();
}

// Status codes go back in the same mixed value that carries pointers, floats and counts in other
// replies.
FFMixed Fail() { return ffgl::MixedFromUInt(ffgl::kFailure); }
FFMixed Succeed() { return ffgl::MixedFromUInt(ffgl::kSuccess); }
FFMixed Result(FFResult result) { return ffgl::MixedFromUInt(result); }

// Every pointer the host hands us passes through here. A host that passes a
// plain integer where the ABI has a pointer (a parameter index, a float's
// bits) hands us a small address; no platform maps the lowest 64 KiB, so such
// a pointer is taken for null, and the call fails as it does for null.
constexpr uintptr_t kLowestHostAddress = 64 * 1024;

template <typename T>
T* HostPointer(T* pointer) {
  return reinterpret_cast<uintptr_t>(pointer) < kLowestHostAddress ? nullptr : pointer;
}

template <typename T>
T* HostPointer(FFMixed input) {
  return HostPointer(static_cast<T*>(input.PointerValue));
}

// Hosts take the answer to a text query for a pointer to text, whatever it
// is, so a text that exists is always answered, as a pointer to a terminated
// text; only a query for something that does not exist (an index out of
// range, an instance that is not one) gets the failure code.
FFMixed TextAnswer(const char* text) {
  return text != nullptr ? ffgl::MixedFromPointer(const_cast<char*>(text)) : Fail();
}

FFMixed TextAnswer(const std::string* text) {
  return TextAnswer(text != nullptr ? text->c_str() : nullptr);
}

// The prototype answers parameter queries for the library's whole life; it is
// made by initialise or by the first query.
CFFGLPlugin* Prototype() {
  ProcessState& state = State();
  // The lock is held across the factory, so two first queries at once make one prototype.
  // std::mutex is not recursive: neither the factory nor a caller may come here while already
  // holding it.
  std::lock_guard<std::mutex> lock(state.mutex);
  // A factory that returns null leaves the slot empty, and the next query tries again.
  if (!state.prototype) state.prototype = GetPluginDefinition().factory();
  return state.prototype.get();
}

// The instance pointer is only looked up, never followed, before it is found.
CFFGLPlugin* Instance(void* instanceID) {
  ProcessState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  auto* candidate = static_cast<CFFGLPlugin*>(instanceID);
  return state.instances.count(candidate) != 0 ? candidate : nullptr;
}

// Serves the parameter queries that come without an instance. A missing prototype and an index out
// of range both give null, so callers need one check.
const ffglqs::Param* PrototypeParam(uint32_t index) {
  const CFFGLPlugin* prototype = Prototype();
  return prototype != nullptr ? prototype->GetParam(index) : nullptr;
}

// Makes an object, sets its parameters, loads GL and runs InitGL, and enters the object in the set
// only when all of that succeeded. On an early return the unique_ptr deletes it.
FFMixed InstantiateGL(const ffgl::Viewport* viewport) {
  if (viewport == nullptr) return Fail();
  SetPluginName(GetPluginDefinition().name);
  std::unique_ptr<CFFGLPlugin> object = GetPluginDefinition().factory();
  if (!object) return Fail();
  // Done before InitGL, so GL set-up already sees the default values.
  for (const auto& param : object->Params()) param->ResetToDefault();
  // Must come before InitGL, which may call GL functions through the loaded entry points.
  if (!platform::LoadGLEntryPoints()) return Fail();
  if (object->InitGL(*viewport) != FF_SUCCESS) {
    // InitGL may have stopped halfway, so DeInitGL has to cope with a partly set-up object.
    object->DeInitGL();
    return Fail();
  }
  ProcessState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // The object is entered while the unique_ptr still owns it; release() then hands it over, and
  // its address becomes the instance ID.
  state.instances.insert(object.get());
  return ffgl::MixedFromPointer(object.release());
}

FFMixed DeinstantiateGL(CFFGLPlugin* object) {
  {
    ProcessState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Removed from the set first, so a later call with this ID fails in Instance. The inner block
    // ends the lock before the GL teardown.
    state.instances.erase(object);
  }
  object->Disconnect();
  // DeInitGL runs while the object is still whole; a virtual call from the base destructor would
  // no longer reach the derived class.
  object->DeInitGL();
  delete object;
  return Succeed();
}

FFMixed SetParameter(CFFGLPlugin* object, const ffgl::SetParameterStruct* request) {
  if (request == nullptr) return Fail();
  ffglqs::Param* param = object->GetParam(request->ParameterNumber);
  // Text parameters are refused because the request's value is read as a float below.
  if (param == nullptr || param->GetType() == ffgl::kTypeText) return Fail();
  const float value = ffgl::FloatFromMixed(request->NewParameterValue);
  // A value that is not finite is reported as failure and leaves the old value in place; one
  // outside the domain is adjusted and succeeds.
  return param->SetValueFromHost(value) ? Succeed() : Fail();
}

FFMixed ProcessOpenGL(CFFGLPlugin* object, const ffgl::ProcessOpenGLStruct* frame) {
  if (frame == nullptr) return Fail();
  // The object sees the host's input list through checked pointers only: at
  // most as many entries as it takes, each null where the host's is unusable.
  ffgl::TextureStruct* const* hostInputs = HostPointer(frame->inputTextures);
  const auto count =
      hostInputs == nullptr
          ? 0u
          : std::min(frame->numInputTextures, static_cast<uint32_t>(object->GetMaxInputs()));
  std::vector<ffgl::TextureStruct*> inputs(count);
  for (uint32_t i = 0; i < count; ++i) inputs[i] = HostPointer(hostInputs[i]);
  const ffgl::ProcessOpenGLStruct checked{count, count > 0 ? inputs.data() : nullptr,
                                          frame->HostFBO};
  return Result(object->ProcessOpenGL(checked));
}

// Answers from the prototype. Without one, both input counts fall back to 1 and the texture
// orientation is reported as unsupported.
FFMixed Capability(uint32_t capability) {
  const CFFGLPlugin* prototype = Prototype();
  switch (capability) {
    case ffgl::kCapSetTime:
      return ffgl::MixedFromUInt(ffgl::kSupported);
    case ffgl::kCapMinInputFrames:
      return ffgl::MixedFromUInt(prototype ? static_cast<uint32_t>(prototype->GetMinInputs()) : 1);
    case ffgl::kCapMaxInputFrames:
      return ffgl::MixedFromUInt(prototype ? static_cast<uint32_t>(prototype->GetMaxInputs()) : 1);
    case ffgl::kCapTopLeftTextureOrientation:
      return ffgl::MixedFromUInt(prototype && prototype->WantsTopLeftTextureOrientation()
                                     ? ffgl::kSupported
                                     : ffgl::kUnsupported);
    default:
      return ffgl::MixedFromUInt(ffgl::kUnsupported);
  }
}

// The type is checked before the static_cast, which relies on kTypeOption being carried by
// ParamOption objects alone.
const ffglqs::ParamOption* AsOption(const ffglqs::Param* param) {
  return param != nullptr && param->GetType() == ffgl::kTypeOption
             ? static_cast<const ffglqs::ParamOption*>(param)
             : nullptr;
}

FFMixed ParameterElementCount(uint32_t index) {
  const ffglqs::Param* param = PrototypeParam(index);
  if (param == nullptr) return Fail();
  const ffglqs::ParamOption* option = AsOption(param);
  // A parameter that is not an option has 0 elements, which is a valid answer; only a bad index
  // fails.
  return ffgl::MixedFromUInt(option ? static_cast<uint32_t>(option->GetLabels().size()) : 0);
}

FFMixed ParameterElement(uint32_t functionCode, const ffgl::ElementQuery* query) {
  if (query == nullptr) return Fail();
  const ffglqs::ParamOption* option = AsOption(PrototypeParam(query->ParameterNumber));
  if (option == nullptr || query->ElementNumber >= option->GetLabels().size()) return Fail();
  if (functionCode == ffgl::kGetParameterElementName) {
    return TextAnswer(&option->GetLabels()[query->ElementNumber]);
  }
  return ffgl::MixedFromFloat(static_cast<float>(query->ElementNumber));
}

FFMixed Range(ffgl::RangeQuery* query) {
  if (query == nullptr) return Fail();
  const ffglqs::Param* param = PrototypeParam(query->parameterNumber);
  if (param == nullptr) return Fail();
  query->range.min = param->GetMinimum();
  query->range.max = param->GetMaximum();
  return Succeed();
}

FFMixed DisplayName(ffgl::DisplayNameQuery* query) {
  if (query == nullptr || HostPointer(query->buffer.address) == nullptr) return Fail();
  const ffglqs::Param* param = PrototypeParam(query->parameterNumber);
  if (param == nullptr) return Fail();
  // The reply is cut to the host's buffer and always ends with a zero inside it.
  const size_t capacity = query->buffer.maxToWrite;
  if (capacity == 0) return Fail();
  const std::string& text = param->GetDisplayName();
  const size_t count = std::min<size_t>(text.size(), capacity - 1);
  char* buffer = query->buffer.address;
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return Succeed();
}

// The text shown for a parameter's value: the instance's, or without an
// instance the prototype's, whose values are the defaults a new instance
// starts with.
const char* ParameterDisplay(void* instanceID, uint32_t index) {
  CFFGLPlugin* object = instanceID == nullptr ? Prototype() : Instance(instanceID);
  return object != nullptr ? object->ParameterDisplayText(index) : nullptr;
}

FFMixed Dispatch(uint32_t functionCode, FFMixed input, void* hostInstanceID) {
  void* const instanceID = HostPointer(hostInstanceID);
  // Calls that need no instance.
  switch (functionCode) {
    case ffgl::kGetInfo:
      return ffgl::MixedFromPointer(const_cast<ffgl::PluginInfoStruct*>(&InfoRecord()));
    case ffgl::kGetExtendedInfo:
      return ffgl::MixedFromPointer(&ExtendedInfo());
    case ffgl::kGetPluginShortName:
      return TextAnswer(ShortName());
    case ffgl::kInitialise:
      return Prototype() != nullptr ? Succeed() : Fail();
    case ffgl::kDeinitialise: {
      ProcessState& state = State();
      std::lock_guard<std::mutex> lock(state.mutex);
      state.prototype.reset();
      return Succeed();
    }
    case ffgl::kGetNumParameters: {
      const CFFGLPlugin* prototype = Prototype();
      return prototype ? ffgl::MixedFromUInt(static_cast<uint32_t>(prototype->GetNumParams()))
                       : Fail();
    }
    case ffgl::kGetParameterName: {
      const ffglqs::Param* param = PrototypeParam(input.UIntValue);
      return TextAnswer(param != nullptr ? &param->GetName() : nullptr);
    }
    case ffgl::kGetParameterDisplay:
      return TextAnswer(ParameterDisplay(instanceID, input.UIntValue));
    case ffgl::kGetParameterDefault: {
      const ffglqs::Param* param = PrototypeParam(input.UIntValue);
      return param ? ffgl::MixedFromFloat(param->GetDefault()) : Fail();
    }
    case ffgl::kGetParameterType: {
      const ffglqs::Param* param = PrototypeParam(input.UIntValue);
      return param ? ffgl::MixedFromUInt(param->GetType()) : Fail();
    }
    case ffgl::kGetPluginCaps:
      return Capability(input.UIntValue);
    case ffgl::kGetNumParameterElements:
      return ParameterElementCount(input.UIntValue);
    case ffgl::kGetParameterElementName:
    case ffgl::kGetParameterElementValue:
      return ParameterElement(functionCode, HostPointer<const ffgl::ElementQuery>(input));
    case ffgl::kGetRange:
      return Range(HostPointer<ffgl::RangeQuery>(input));
    case ffgl::kGetParameterDisplayName:
      return DisplayName(HostPointer<ffgl::DisplayNameQuery>(input));
    case ffgl::kInstantiateGL:
      return InstantiateGL(HostPointer<const ffgl::Viewport>(input));
    case ffgl::kSetHostInfo:
    case ffgl::kSetSampleRate:
      return Succeed();  // nothing in the plug-in reads them
    default:
      break;
  }

  CFFGLPlugin* object = Instance(instanceID);
  if (object == nullptr) return Fail();
  switch (functionCode) {
    case ffgl::kDeinstantiateGL:
      return DeinstantiateGL(object);
    case ffgl::kProcessOpenGL:
      return ProcessOpenGL(object, HostPointer<const ffgl::ProcessOpenGLStruct>(input));
    case ffgl::kSetParameter:
      return SetParameter(object, HostPointer<const ffgl::SetParameterStruct>(input));
    case ffgl::kGetParameter: {
      const ffglqs::Param* param = object->GetParam(input.UIntValue);
      return param ? ffgl::MixedFromFloat(param->GetValue()) : Fail();
    }
    case ffgl::kGetInputStatus:
      return input.UIntValue == 0 ? ffgl::MixedFromUInt(1) : Fail();
    case ffgl::kSetTime: {
      const auto* seconds = HostPointer<const double>(input);
      // A time that is not a finite number is refused; the last one stays.
      if (seconds == nullptr || !std::isfinite(*seconds)) return Fail();
      object->SetTime(*seconds);
      return Succeed();
    }
    case ffgl::kSetBeatInfo: {
      const auto* beat = HostPointer<const ffgl::BeatInfo>(input);
      if (beat == nullptr) return Fail();
      object->SetBeatInfo(beat->bpm, beat->barPhase);
      return Succeed();
    }
    case ffgl::kResize: {
      const auto* viewport = HostPointer<const ffgl::Viewport>(input);
      if (viewport == nullptr) return Fail();
      object->Resize(*viewport);
      return Succeed();
    }
    case ffgl::kConnect:
      object->Connect();
      return Succeed();
    case ffgl::kDisconnect:
      object->Disconnect();
      return Succeed();
    default:
      return Fail();
  }
}

}  // namespace

// Exceptions from plug-in code or failed allocations reach the host as the ordinary failure
// result.
FFMixed PlugMain(uint32_t functionCode, FFMixed inputValue, void* instanceID) {
  // No exception may cross into the host.
  try {
    return Dispatch(functionCode, inputValue, instanceID);
  } catch (...) {
    return Fail();
  }
}

void SetLogCallback(ffgl::LogCallbackFn callback) { hostLogCallback = callback; }

}  // namespace sdk
