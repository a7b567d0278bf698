#pragma once

#include "numbers/Extended.h"
#include "numbers/Wide.h"

#include <string>

namespace kelvara {

// The exact decimal value of a binary number, every digit it has: a binary
// fraction always ends in decimal, so nothing is rounded. "-" before a
// negative value (-0 included), no exponent, no trailing zeros after the
// point and no point for a whole number: the double 0.1 is
// "0.1000000000000000055511151231257827021181583404541015625", then "250000",
// "-0"; "inf", "-inf" and "nan" for the others.
std::string exactDecimal(Extended value);
std::string exactDecimal(double value);

// The exact quotient numerator / denominator of two whole numbers (the
// denominator above 0) in decimal: every digit when it ends within
// `significantDigits` significant digits ("0.1", "2.5", "3"), else its first
// `significantDigits` significant digits, cut and not rounded, and "..."
// ("0.333...", since 1/3 never ends).
std::string quotientDecimal(Wide numerator, Wide denominator, int significantDigits);

} // namespace kelvara
