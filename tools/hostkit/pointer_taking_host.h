// A host that, like some real ones, takes the answer to every text query for
// a pointer to a terminated text and reads it without comparing it with the
// failure code. So that a test names the query instead of dying with it, an
// answer no text can be at (an address in the lowest 64 KiB, which no
// platform maps, or the failure code itself read as an address) is reported
// rather than read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sdk/ffgl_abi.h"

namespace hostkit {

class PointerTakingHost {
 public:
  explicit PointerTakingHost(ffgl::PlugMainFn plugMain) : plugMain_(plugMain) {}

  struct Answer {
    uint32_t low = 0;                 // the answer's low word, as a code
    std::optional<std::string> text;  // the text it points at, when it can be one
  };

  ffgl::FFMixed Call(uint32_t code, ffgl::FFMixed input, void* instance = nullptr) const {
    return plugMain_(code, input, instance);
  }
  // A text query: the answer read as a pointer to text.
  Answer Text(uint32_t code, ffgl::FFMixed input, void* instance = nullptr) const;
  // The display-name query, which writes into the host's buffer; the text
  // when the call succeeded.
  Answer DisplayName(uint32_t index) const;
  // The extended information's description and about texts.
  Answer Description() const;
  Answer About() const;

 private:
  Answer ExtendedText(bool about) const;

  ffgl::PlugMainFn plugMain_;
};

}  // namespace hostkit
