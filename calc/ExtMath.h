#pragma once

#include <cstdint>

namespace kelvara {

// Extended-precision helpers. `long double` is the x87 80-bit type with a 64-bit
// significand; every operation on it rounds to nearest, ties to even.

// Rounds to the nearest integer, an exact half to the even neighbour, into a
// signed 64-bit value; raises "Invalid floating point operation" outside that range.
std::int64_t roundToInt64(long double value);

// Rounds to a double; raises "Floating point overflow" when the result does not fit.
double storeAsDouble(long double value);

// Ten to the power n (n >= 0) in extended precision; exact up to 10^27.
long double powerOfTen(int n);

} // namespace kelvara
