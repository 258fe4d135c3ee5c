// The clock diagnostics measure with: seconds on a clock that does not jump
// with the wall clock. Timing code takes it as a function so tests can drive
// time by hand.
#pragma once

#include <functional>

namespace diagnostics {

using SecondsClock = std::function<double()>;

double MonotonicSeconds();

}  // namespace diagnostics
