#include "search/LedSearch.h"

#include "search/SearchStart.h"

#include <algorithm>

namespace kelvara {

// NOLINTNEXTLINE(bugprone-easily-swappable-parameters): A, B and C in the order the formula names them
std::uint8_t ledSearchStart(std::int32_t a, std::int32_t b, std::int32_t c, TargetCount target)
{
    return coarseSearchStart([=](std::uint8_t t1) { return ledCycleCount(a, b, c, t1, 255, 255, 0); },
                             target);
}

SearchResult searchLedConstants(std::int32_t a, std::int32_t b, std::int32_t c, TargetCount target)
{
    const std::uint8_t start = ledSearchStart(a, b, c, target);
    // The largest count any T1 up to 251 can form must fit 32 bits, as it does for
    // every project; the checked count raises otherwise.
    ledCycleCount(a, b, c, 251, 255, 255, 8);

    // count = K(T1) + 3A x T2 + 3 x T3 + Z, with K(T1) = A x (B x (C + 3 x T1) + 6) + 12.
    // For one T1 and T2 the rest r = 3 x T3 + Z must lie in 3..773: T3 from 255
    // down meets min(255, r div 3) first, and Z is what is left. So the first T2
    // from 255 down is the largest one that leaves r >= 3, if that r is <= 773.
    const std::int64_t outer = a;
    const std::int64_t step = 3 * outer;
    for (int t1 = start; t1 >= 1; --t1) {
        const std::int64_t base = outer * (std::int64_t{b} * (c + 3 * t1) + 6) + 12;
        const std::int64_t rest = std::int64_t{target} - base;
        std::int64_t t2 = 255;
        if (step > 0) {
            if (rest - step < 3)
                continue;
            t2 = std::min<std::int64_t>(255, (rest - 3) / step);
        }
        const std::int64_t r = rest - step * t2;
        if (r > 773 && t2 == 255)
            break; // beyond every count of this T1, and of every smaller one
        if (r < 3 || r > 773)
            continue;
        const std::int64_t t3 = std::min<std::int64_t>(255, r / 3);
        LoopConstants found;
        found.t1 = static_cast<std::uint8_t>(t1);
        found.t2 = static_cast<std::uint8_t>(t2);
        found.t3 = static_cast<std::uint8_t>(t3);
        found.z = static_cast<std::uint8_t>(r - 3 * t3);
        return {true, found};
    }
    return {};
}

} // namespace kelvara
