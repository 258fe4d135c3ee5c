/*
 * Turns the steady clock's count into seconds; only the difference between two readings means
 * anything, not one alone.
 */
#include "diagnostics/monotonic_clock.h"

#include <chrono>

namespace diagnostics {

double MonotonicSeconds() {
  using namespace std::chrono;
  const auto nanoseconds =
      duration_cast<std::chrono::nanoseconds>(steady_clock::now().time_since_epoch());
  return static_cast<double>(nanoseconds.count()) / 1e9;
}

}  // namespace diagnostics
