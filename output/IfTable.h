#pragma once

#include "numbers/Extended.h"
#include "output/IncludeNames.h"
#include "output/PressFolder.h"
#include "projects/Projects.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kelvara {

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

// The four lines of "iftable.inc", without their line ends. Raises what
// ifTableValue raises.
std::array<std::string, 4> ifTableLines(std::optional<ProjectKind> project, double ifMhz);

// Writes "iftable.inc" for the press into `folder`; nothing is touched (and the
// folder not taken) when the IF does not fit.
void writeIfTable(std::optional<ProjectKind> project, double ifMhz, PressFolder& folder);

} // namespace kelvara
