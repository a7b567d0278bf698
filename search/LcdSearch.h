#pragma once

#include "projects/LoopConstants.h"
#include "projects/Projects.h"

#include <cstdint>

namespace kelvara {

// The coarse phase: T1 = 1, 11, 21, ... until the count with T2 = T3 = T4 = 255
// and Z = 0 exceeds the target or T1 passes 250; the T1 after that step.
std::uint8_t lcdSearchStart(TargetCount target);

// The solution the exhaustive loops (T1 from searchStart down; T2, T3, T4 from 1
// up; Z from 0 up) meet first, found without walking them: for each T1 and T2,
// T3, T4 and Z follow in closed form.
SearchResult searchLcdConstants(TargetCount target);

} // namespace kelvara
