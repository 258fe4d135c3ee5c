// The tempo and bar phase the host sends. Hosts send them from their audio
// thread while frames draw on the GL thread, so they are kept in one atomic
// word: the pair is written and read whole, without a lock, and a frame reads
// it once, at its start.
#pragma once

#include <atomic>
#include <cstdint>

namespace sdk {

class HostBeat {
 public:
  struct Beat {
    float bpm;
    float barPhase;
  };

  // A value that is not a finite number keeps the last good one (120 and 0
  // until any is sent).
  void Store(float bpm, float barPhase);
  Beat Load() const { return Unpack(packed_.load(std::memory_order_relaxed)); }

 private:
  static uint64_t Pack(Beat beat);
  static Beat Unpack(uint64_t packed);

  // Relaxed order is enough: the word carries the whole pair and publishes
  // nothing else, and a read-modify-write only ever replaces a whole pair the
  // writer has seen, so every read is a pair some host call sent (or the
  // start's). A lock-free 64-bit atomic takes no lock on either thread.
  static_assert(std::atomic<uint64_t>::is_always_lock_free);
  std::atomic<uint64_t> packed_{Pack({120.0f, 0.0f})};
};

}  // namespace sdk
