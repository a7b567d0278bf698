#pragma once

#include "projects/Projects.h"

#include <cstdint>

namespace kelvara {

// The coarse phase both searches open with: T1 = 1, 11, 21, ... as long as the
// count `countAt(T1)` forms (the inner constants at 255, Z at 0) stays within
// the target and T1 has not passed 250. Gives the T1 after the last step, where
// the fine search starts.
template <class CountAt> std::uint8_t coarseSearchStart(CountAt countAt, TargetCount target)
{
    unsigned t1 = 1;
    std::uint32_t count = 0;
    do {
        count = countAt(static_cast<std::uint8_t>(t1));
        t1 += 10;
    } while (t1 <= 250 && count <= target);
    return static_cast<std::uint8_t>(t1);
}

} // namespace kelvara
