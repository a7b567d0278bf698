#pragma once

#include "projects/LoopConstants.h"
#include "projects/Projects.h"

#include <cstdint>

namespace kelvara::test {

// The searches as plain nested loops, every combination in order until the first
// match: the reference the closed-form searches must agree with. Slow on purpose.
SearchResult literalLedSearch(std::int32_t a, std::int32_t b, std::int32_t c, TargetCount target);
SearchResult literalLcdSearch(TargetCount target);

// The LCD loops in their order, T1 from searchStart down and T2, T3 from 1 up,
// with the innermost pair read off the rest: 9 x T4 + Z takes every value of
// 9..2303 exactly once, so for one T1, T2 and T3 only T4 = rest div 9 and
// Z = rest mod 9 can match. At most 251 x 255 x 255 steps: it stands in for the
// literal loops where those would run for minutes.
SearchResult walkLcdSearch(TargetCount target);

} // namespace kelvara::test
