#pragma once

#include "calc/Projects.h"
#include "search/LoopConstants.h"

#include <cstdint>

namespace kelvara::test {

// The searches as plain nested loops, every combination in order until the first
// match: the reference the closed-form searches must agree with. Slow on purpose.
SearchResult literalLedSearch(std::int32_t a, std::int32_t b, std::int32_t c, TargetCount target);
SearchResult literalLcdSearch(TargetCount target);

} // namespace kelvara::test
