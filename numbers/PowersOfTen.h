#pragma once

#include "numbers/Extended.h"

#include <cstdint>

namespace kelvara {

// Ten to the power n (0 to 255, every count of decimals a number text of 255
// characters can have) in extended precision: the exact power rounded once to a
// 64-bit significand, an exact half to the even neighbour. That is exact up to
// 10^27 and correctly rounded past it, the same bits on every machine.
Extended powerOfTen(std::uint8_t n);

} // namespace kelvara
