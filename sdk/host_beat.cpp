/*
 * Merges each host call into the last stored pair and swaps the result in as one 64-bit word.
 */
#include "sdk/host_beat.h"

#include <cmath>
#include <cstring>

namespace sdk {

void HostBeat::Store(float bpm, float barPhase) {
  uint64_t seen = packed_.load(std::memory_order_relaxed);
  uint64_t next;
  do {
    const Beat last = Unpack(seen);
    next = Pack(
        {std::isfinite(bpm) ? bpm : last.bpm, std::isfinite(barPhase) ? barPhase : last.barPhase});
  } while (!packed_.compare_exchange_weak(seen, next, std::memory_order_relaxed));
}

uint64_t HostBeat::Pack(Beat beat) {
  uint32_t bpm;
  uint32_t barPhase;
  std::memcpy(&bpm, &beat.bpm, sizeof bpm);
  std::memcpy(&barPhase, &beat.barPhase, sizeof barPhase);
  return static_cast<uint64_t>(bpm) << 32 | barPhase;
}

HostBeat::Beat HostBeat::Unpack(uint64_t packed) {
  const auto bpm = static_cast<uint32_t>(packed >> 32);
  const auto barPhase = static_cast<uint32_t>(packed);
  Beat beat;
  std::memcpy(&beat.bpm, &bpm, sizeof beat.bpm);
  std::memcpy(&beat.barPhase, &barPhase, sizeof beat.barPhase);
  return beat;
}

}  // namespace sdk
