#pragma once

#include "numbers/Extended.h"

#include <string>
#include <string_view>

namespace kelvara {

// Reduces a field text to digits and points: every digit and point is kept in
// order, a comma is kept as a point, everything else is dropped. Nothing kept
// gives a single blank; a leading point gets a "0" before it. Raises
// "Range check error" for a text of more than 255 characters.
std::string cleanNumberText(std::string_view text);

// The number a field text stands for: the decimal scan of its cleaned text,
// in extended precision, rounded to a double once. A text without digits is 0.
double parseNumber(std::string_view text);

// The decimal scan of a cleaned text, before the final rounding to double.
// On a second point the scan stops and yields the digits read so far as a whole
// number. A cleaned text has at most 256 characters (255 and the "0" before a
// leading point); a longer one raises "Range check error".
Extended scanDecimal(std::string_view cleaned);

} // namespace kelvara
