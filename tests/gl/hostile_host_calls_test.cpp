// Replies the plug-in writes into a host's memory stay inside it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tools/hostkit/ffgl_host.h"
#include "tools/hostkit/plugin_library.h"

namespace {

struct BufferCase {
  uint32_t size;
  bool succeeds;
  const char* expected;  // what the buffer holds up to its zero
};

TEST(HostileHostCalls, DisplayNameEndsWithAZeroInsideTheHostsBuffer) {
  std::string error;
  auto library = hostkit::PluginLibrary::Open(FX_PLUGIN_PATH, &error);
  ASSERT_NE(library, nullptr) << error;
  const hostkit::FfglHost host(library->PlugMain());
  // Parameter 0 is "Amount".
  const BufferCase cases[] = {
      {0, false, ""}, {1, true, ""}, {4, true, "Amo"}, {7, true, "Amount"}, {64, true, "Amount"}};
  for (const BufferCase& bufferCase : cases) {
    SCOPED_TRACE(bufferCase.size);
    // A guard byte after the buffer must survive.
    std::vector<char> memory(bufferCase.size + 1, '#');
    ffgl::DisplayNameQuery query{};
    query.parameterNumber = 0;
    query.buffer.address = memory.data();
    query.buffer.maxToWrite = bufferCase.size;
    const uint32_t result =
        host.Call(ffgl::kGetParameterDisplayName, ffgl::MixedFromPointer(&query)).UIntValue;
    EXPECT_EQ(result == ffgl::kSuccess, bufferCase.succeeds);
    EXPECT_EQ(memory.back(), '#');
    if (bufferCase.succeeds) {
      ASSERT_NE(std::memchr(memory.data(), '\0', bufferCase.size), nullptr);
      EXPECT_STREQ(memory.data(), bufferCase.expected);
    }
  }
}

}  // namespace
