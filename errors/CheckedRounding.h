#pragma once

#include "numbers/Extended.h"

#include <cstdint>

namespace kelvara {

// The roundings of the extended-precision numbers that end a press with the
// program's errors when the value does not fit.

// Rounds to the nearest integer, an exact half to the even neighbour, into a
// signed 64-bit value; raises "Invalid floating point operation" outside that range.
std::int64_t roundToInt64(Extended value);

// Rounds to a double; raises "Floating point overflow" when the result does not fit.
double storeAsDouble(Extended value);

} // namespace kelvara
