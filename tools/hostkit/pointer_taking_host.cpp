/*
 * Sends text queries to the plug-in's entry point and turns each reply into its code plus, where
 * possible, a copied string. Replies that are pointers pass an address check and a bounded scan
 * before being copied; the display name comes back through a local buffer instead.
 */
#include "tools/hostkit/pointer_taking_host.h"

#include <cstring>

namespace hostkit {
namespace {

constexpr uintptr_t kLowestMappedAddress = 64 * 1024;
// Far longer than any name; a text without a terminator in reach is no text.
constexpr size_t kLongestText = 4096;

// Where the host would crash on reading.
bool CanBeAddress(const void* pointer) {
  const auto address = reinterpret_cast<uintptr_t>(pointer);
  return address >= kLowestMappedAddress && address != ffgl::kFailure;
}

// The longest text accepted has 4095 characters, as the terminator must lie within the 4096 bytes
// scanned. Null falls below the lowest address and gives no text.
std::optional<std::string> TextAt(const void* pointer) {
  if (!CanBeAddress(pointer)) return std::nullopt;
  const char* text = static_cast<const char*>(pointer);
  const size_t length = strnlen(text, kLongestText);
  if (length == kLongestText) return std::nullopt;
  return std::string(text, length);
}

}  // namespace

PointerTakingHost::Answer PointerTakingHost::Text(uint32_t code, ffgl::FFMixed input,
                                                  void* instance) const {
  const ffgl::FFMixed result = Call(code, input, instance);
  return {result.UIntValue, TextAt(result.PointerValue)};
}

PointerTakingHost::Answer PointerTakingHost::DisplayName(uint32_t index) const {
  char buffer[256];
  // With no zero byte in the filler, a buffer the plug-in left untouched or unterminated measures
  // 256 and yields no text.
  std::memset(buffer, 'x', sizeof buffer);
  ffgl::DisplayNameQuery query{};
  query.parameterNumber = index;
  query.buffer.address = buffer;
  query.buffer.maxToWrite = sizeof buffer;
  const uint32_t result =
      Call(ffgl::kGetParameterDisplayName, ffgl::MixedFromPointer(&query)).UIntValue;
  Answer answer{result, std::nullopt};
  // The plug-in must terminate the text inside the buffer itself.
  const size_t length = strnlen(buffer, sizeof buffer);
  if (result == ffgl::kSuccess && length < sizeof buffer) answer.text = std::string(buffer, length);
  return answer;
}

PointerTakingHost::Answer PointerTakingHost::ExtendedText(bool about) const {
  const ffgl::FFMixed result = Call(ffgl::kGetExtendedInfo, ffgl::MixedFromUInt(0));
  Answer answer{result.UIntValue, std::nullopt};
  // The record's address is checked before its fields are read, then TextAt checks the chosen
  // field's own pointer.
  if (!CanBeAddress(result.PointerValue)) return answer;
  const auto* record = static_cast<const ffgl::PluginExtendedInfoStruct*>(result.PointerValue);
  answer.text = TextAt(about ? record->About : record->Description);
  return answer;
}

PointerTakingHost::Answer PointerTakingHost::Description() const { return ExtendedText(false); }
PointerTakingHost::Answer PointerTakingHost::About() const { return ExtendedText(true); }

}  // namespace hostkit
