#pragma once

#include "numbers/Extended.h"

#include <cstdint>

namespace kelvara {

// Ten to the power n (0 to 255, every count of decimals a number text of 255
// characters can have) in extended precision: exact up to 10^27, and past that
// the values the program has always divided by (see PowersOfTen.cpp).
Extended powerOfTen(std::uint8_t n);

} // namespace kelvara
