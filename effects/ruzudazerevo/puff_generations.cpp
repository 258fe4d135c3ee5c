/*
 * Counts whole lifetimes on a clock set a third of a lifetime later per generation: with life 3,
 * 7.5 seconds and generation 1, floor(8.5 / 3) gives 2.
 */
#include "effects/ruzudazerevo/puff_generations.h"

#include <cmath>

namespace ruzudazerevo {

int64_t GenerationCounter(int32_t seconds, float fraction, int generation, float life) {
  const double span = static_cast<double>(life);
  const double tt = static_cast<double>(seconds) + static_cast<double>(fraction) +
                    static_cast<double>(generation) / 3.0 * span;
  return static_cast<int64_t>(std::floor(tt / span));
}

}  // namespace ruzudazerevo
