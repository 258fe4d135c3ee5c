// The puffs' three generations, a third of a lifetime apart: each has a
// counter that steps every lifetime, when all its puffs are born at once. The
// C++ side works the counters out as the puff code does, from the whole
// shader clock in double precision, to know when a generation is born.
#pragma once

#include <cstdint>

namespace ruzudazerevo {

inline constexpr int kGenerations = 3;

// The counter of generation `generation` at the clock reading seconds +
// fraction, for puffs that live `life` seconds (above 0).
int64_t GenerationCounter(int32_t seconds, float fraction, int generation, float life);

}  // namespace ruzudazerevo
