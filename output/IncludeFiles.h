#pragma once

#include "numbers/Extended.h"
#include "output/IncludeNames.h"
#include "projects/LoopConstants.h"
#include "projects/Projects.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvara {

// The bytes of the six include files, formed here and nowhere else; the runs
// hand them to the press's folder. Every line of an include file ends in CR LF,
// the last included, and the point is "." whatever the locale.

// iftable.inc: the IF as three retlw bytes.

// The IF as the table holds it: ifMhz (divided by 100 for the ATV projects)
// times 100,000, rounded half to even. Raises "Range check error" outside
// 0..4294967295 and "Invalid floating point operation" beyond 64 bits.
std::uint32_t ifTableValue(std::optional<ProjectKind> project, double ifMhz);

// The largest value the table's three bytes hold.
inline constexpr std::uint32_t kIfTableMost = 16'777'215;

// Whether the IF's table value (see ifTableValue) is at most kIfTableMost.
// Never raises.
bool ifFitsTable(std::optional<ProjectKind> project, double ifMhz);

// A non-negative value as fixed-point text with six decimals, padded on the
// left with blanks to 9 characters; the point is always ".".
std::string fixedPointText(Extended value);

// The bytes of "iftable.inc": "; IF: " and the IF as fixedPointText shows it,
// then three retlw lines of the table value's bytes, the highest first. Raises
// what ifTableValue raises.
std::string ifTableFile(std::optional<ProjectKind> project, double ifMhz);

// t1234led.inc, t123uled.inc, t1234lcd.inc: the loop constants.

// The bytes of a constants file: the value lines T1, T2, T3 (and T4 when
// `withT4`), each name after `prefix` ("", "X" or "A"): the name, ten blanks,
// "equ", seven blanks, a point and the value in decimal.
std::string constantsFile(std::string_view prefix, const LoopConstants& constants, bool withT4);

// z4led.inc, z4lcd.inc: the NOPs.

// The bytes of a nop file: Z lines of ten blanks and "nop"; empty when Z is 0.
std::string nopFile(std::uint8_t z);

} // namespace kelvara
