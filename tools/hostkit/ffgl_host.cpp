/*
 * Wraps a plug-in's single entry point, plugMain, in typed methods. Each one packs its arguments
 * into an FFMixed, either as a plain number or as the address of a struct on the stack, sends it
 * through Call and turns the answer into a bool, an optional or a copy of the plug-in's data. The
 * host keeps nothing but the function pointer, so the order of calls is up to the caller:
 * Initialise first, then Instantiate, the calls on that instance, Deinstantiate and finally
 * Deinitialise. The library has to stay loaded as long as the host is used.
 */
#include "tools/hostkit/ffgl_host.h"

#include <cstring>

namespace hostkit {
namespace {

// Parameter and element names come back as plain C strings owned by the
// plug-in; the cap keeps a missing terminator from running off forever.
constexpr size_t kMaxNameLength = 1024;

// An FFMixed holds a number or a pointer in the same storage, so both forms of refusal are checked
// before the pointer is followed. The text is copied, cut at kMaxNameLength, and no longer depends
// on the plug-in's memory.
std::optional<std::string> StringFrom(ffgl::FFMixed result) {
  if (result.PointerValue == nullptr || result.UIntValue == ffgl::kFailure) return std::nullopt;
  const char* text = static_cast<const char*>(result.PointerValue);
  return std::string(text, strnlen(text, kMaxNameLength));
}

// A field filled to its full width has no terminator: a four-character id in a four-byte field is
// read as exactly four characters, a shorter one up to its zero.
std::string FixedField(const char* field, size_t width) {
  return std::string(field, strnlen(field, width));
}

}  // namespace

// Every request passes through here. Library-wide ones leave instance null.
ffgl::FFMixed FfglHost::Call(uint32_t code, ffgl::FFMixed input, void* instance) const {
  return plugMain_(code, input, instance);
}

std::optional<PluginInfo> FfglHost::Info() const {
  const ffgl::FFMixed result = Call(ffgl::kGetInfo, ffgl::MixedFromUInt(0));
  // A refusal can come as a null pointer or as the failure code, and neither may be read as a
  // record.
  if (result.PointerValue == nullptr || result.UIntValue == ffgl::kFailure) return std::nullopt;
  const auto* record = static_cast<const ffgl::PluginInfoStruct*>(result.PointerValue);
  PluginInfo info;
  info.apiMajor = record->APIMajorVersion;
  info.apiMinor = record->APIMinorVersion;
  info.uniqueId = FixedField(record->PluginUniqueID, sizeof record->PluginUniqueID);
  info.name = FixedField(record->PluginName, sizeof record->PluginName);
  info.type = record->PluginType;
  return info;
}

std::optional<PluginExtendedInfo> FfglHost::ExtendedInfo() const {
  const ffgl::FFMixed result = Call(ffgl::kGetExtendedInfo, ffgl::MixedFromUInt(0));
  if (result.PointerValue == nullptr || result.UIntValue == ffgl::kFailure) return std::nullopt;
  const auto* record = static_cast<const ffgl::PluginExtendedInfoStruct*>(result.PointerValue);
  PluginExtendedInfo info;
  info.versionMajor = record->PluginMajorVersion;
  info.versionMinor = record->PluginMinorVersion;
  // Either text may be missing; its string then stays empty and the rest of the record still
  // counts.
  if (record->Description != nullptr) info.description = record->Description;
  if (record->About != nullptr) info.about = record->About;
  return info;
}

// The answer is passed on as it came, without the failure check of the other queries, because its
// meaning depends on the capability asked for.
uint32_t FfglHost::Capability(ffgl::Capability capability) const {
  return Call(ffgl::kGetPluginCaps, ffgl::MixedFromUInt(capability)).UIntValue;
}

bool FfglHost::Initialise() const {
  return Call(ffgl::kInitialise, ffgl::MixedFromUInt(0)).UIntValue == ffgl::kSuccess;
}

bool FfglHost::Deinitialise() const {
  return Call(ffgl::kDeinitialise, ffgl::MixedFromUInt(0)).UIntValue == ffgl::kSuccess;
}

bool FfglHost::SetHostInfo(const char* name, const char* version) const {
  ffgl::HostInfo hostInfo{name, version};
  return Succeeds(ffgl::kSetHostInfo, &hostInfo, nullptr);
}

uint32_t FfglHost::ParameterCount() const {
  const uint32_t count = Call(ffgl::kGetNumParameters, ffgl::MixedFromUInt(0)).UIntValue;
  // Passed on as a count, the failure code would send a caller's loop over the parameters far past
  // the end.
  return count == ffgl::kFailure ? 0 : count;
}

std::optional<std::string> FfglHost::ParameterName(uint32_t index) const {
  return StringFrom(Call(ffgl::kGetParameterName, ffgl::MixedFromUInt(index)));
}

std::optional<std::string> FfglHost::ParameterDisplayName(uint32_t index) const {
  // The plug-in writes into this buffer rather than returning a pointer. It starts zeroed and
  // offers 255 of its 256 bytes, so a name that fills the space still ends in a zero. Success with
  // nothing written gives an empty name, not a missing one.
  char buffer[256] = {};
  ffgl::DisplayNameQuery query{};
  query.parameterNumber = index;
  query.buffer.address = buffer;
  query.buffer.maxToWrite = sizeof buffer - 1;  // the last byte stays a terminator
  if (!Succeeds(ffgl::kGetParameterDisplayName, &query, nullptr)) return std::nullopt;
  return std::string(buffer);
}

std::optional<uint32_t> FfglHost::ParameterType(uint32_t index) const {
  const uint32_t type = Call(ffgl::kGetParameterType, ffgl::MixedFromUInt(index)).UIntValue;
  if (type == ffgl::kFailure) return std::nullopt;
  return type;
}

std::optional<float> FfglHost::ParameterDefault(uint32_t index) const {
  const ffgl::FFMixed result = Call(ffgl::kGetParameterDefault, ffgl::MixedFromUInt(index));
  // The raw number is compared before the answer is turned into a float, since the failure code is
  // defined as an integer.
  if (result.UIntValue == ffgl::kFailure) return std::nullopt;
  return ffgl::FloatFromMixed(result);
}

std::optional<ParameterRange> FfglHost::ParameterRangeOf(uint32_t index) const {
  ffgl::RangeQuery query{};
  query.parameterNumber = index;
  // A refusal gives no range at all rather than the 0 to 1 of a default ParameterRange; the
  // fallback is the caller's choice.
  if (!Succeeds(ffgl::kGetRange, &query, nullptr)) return std::nullopt;
  return ParameterRange{query.range.min, query.range.max};
}

uint32_t FfglHost::ParameterElementCount(uint32_t index) const {
  const uint32_t count = Call(ffgl::kGetNumParameterElements, ffgl::MixedFromUInt(index)).UIntValue;
  return count == ffgl::kFailure ? 0 : count;
}

std::optional<std::string> FfglHost::ParameterElementName(uint32_t index, uint32_t element) const {
  // Two numbers do not fit one FFMixed, so they travel in a struct by address, which only has to
  // live for the call.
  ffgl::ElementQuery query{index, element};
  return StringFrom(CallWith(ffgl::kGetParameterElementName, &query));
}

std::optional<float> FfglHost::ParameterElementValue(uint32_t index, uint32_t element) const {
  ffgl::ElementQuery query{index, element};
  const ffgl::FFMixed result = CallWith(ffgl::kGetParameterElementValue, &query);
  if (result.UIntValue == ffgl::kFailure) return std::nullopt;
  return ffgl::FloatFromMixed(result);
}

// Needs the GL context current, since the plug-in makes its GL objects here. The pointer returned
// is an opaque handle owned by the plug-in; it goes back through Deinstantiate.
void* FfglHost::Instantiate(const ffgl::Viewport& viewport) const {
  // The request takes a non-const pointer; the copy keeps the caller's viewport out of the
  // plug-in's reach.
  ffgl::Viewport copy = viewport;
  const ffgl::FFMixed result = CallWith(ffgl::kInstantiateGL, &copy);
  // Instance objects are aligned, so a low word equal to the failure code can
  // only be a failure.
  if (result.PointerValue == nullptr || result.UIntValue == ffgl::kFailure) return nullptr;
  return result.PointerValue;
}

// The handle must not be used again after a success.
bool FfglHost::Deinstantiate(void* instance) const {
  return Call(ffgl::kDeinstantiateGL, ffgl::MixedFromUInt(0), instance).UIntValue == ffgl::kSuccess;
}

bool FfglHost::SetParameter(void* instance, uint32_t index, float value) const {
  ffgl::SetParameterStruct change{index, ffgl::MixedFromFloat(value)};
  return Succeeds(ffgl::kSetParameter, &change, instance);
}

std::optional<float> FfglHost::GetParameter(void* instance, uint32_t index) const {
  const ffgl::FFMixed result = Call(ffgl::kGetParameter, ffgl::MixedFromUInt(index), instance);
  if (result.UIntValue == ffgl::kFailure) return std::nullopt;
  return ffgl::FloatFromMixed(result);
}

bool FfglHost::SetTime(void* instance, double seconds) const {
  // The time is a double sent by address, here that of the by-value parameter, which lasts for the
  // call.
  return Succeeds(ffgl::kSetTime, &seconds, instance);
}

bool FfglHost::SetBeatInfo(void* instance, float bpm, float barPhase) const {
  ffgl::BeatInfo beat{bpm, barPhase};
  return Succeeds(ffgl::kSetBeatInfo, &beat, instance);
}

bool FfglHost::Resize(void* instance, const ffgl::Viewport& viewport) const {
  ffgl::Viewport copy = viewport;
  return Succeeds(ffgl::kResize, &copy, instance);
}

// The plug-in expects an array of pointers to texture records, so two lists are built. Two inputs
// give two records, two pointers to them and a count of 2. Both lists live only until the call
// returns.
uint32_t FfglHost::ProcessOpenGL(void* instance, const std::vector<InputTexture>& inputs,
                                 uint32_t hostFbo) const {
  std::vector<ffgl::TextureStruct> textures;
  textures.reserve(inputs.size());
  for (const InputTexture& input : inputs) {
    textures.push_back(
        {input.width, input.height, input.allocatedWidth, input.allocatedHeight, input.handle});
  }
  // Filled only after textures is complete: growing that vector later could move its records and
  // leave these pointers dangling.
  std::vector<ffgl::TextureStruct*> pointers;
  for (ffgl::TextureStruct& texture : textures) pointers.push_back(&texture);
  // Without inputs the count is 0 and the array pointer null.
  ffgl::ProcessOpenGLStruct frame{static_cast<uint32_t>(pointers.size()),
                                  pointers.empty() ? nullptr : pointers.data(), hostFbo};
  return CallWith(ffgl::kProcessOpenGL, &frame, instance).UIntValue;
}

}  // namespace hostkit
