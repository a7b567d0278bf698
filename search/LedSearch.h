#pragma once

#include "projects/LoopConstants.h"
#include "projects/Projects.h"

#include <cstdint>

namespace kelvara {

// The coarse phase: T1 = 1, 11, 21, ... until the count with T2 = T3 = 255 and
// Z = 0 exceeds the target or T1 passes 250; the T1 after that step.
std::uint8_t ledSearchStart(std::int32_t a, std::int32_t b, std::int32_t c, TargetCount target);

// The solution the exhaustive loops (T1 from searchStart down, T2 and T3 from
// 255 down, Z from 0 up) meet first, found without walking them: for each T1,
// T2, T3 and Z follow in closed form. A, B and C are a project's constants.
SearchResult searchLedConstants(std::int32_t a, std::int32_t b, std::int32_t c, TargetCount target);

} // namespace kelvara
