#include "search/LcdSearch.h"

#include "search/SearchStart.h"

#include <algorithm>

namespace kelvara {

std::uint8_t lcdSearchStart(TargetCount target)
{
    return coarseSearchStart([](std::uint8_t t1) { return lcdCycleCount(t1, 255, 255, 255, 0); }, target);
}

SearchResult searchLcdConstants(TargetCount target)
{
    const std::uint8_t start = lcdSearchStart(target);

    // count = T3 x Q + 5 + 9 x T4 + Z with Q = T2 x p + 4 and p = 4 + 9 x T1. For
    // one T1, T2 and T3 the rest 9 x T4 + Z must lie in 9..2303, where it names
    // exactly one T4 in 1..255 and Z in 0..8. So, with rest = target - 5, a T1 and
    // T2 hold a solution when some T3 in 1..255 puts T3 x Q into
    // low..high = rest - 2303..rest - 9, and the loops, T3 running up from 1, meet
    // the smallest such T3: the smallest with T3 x Q >= low.
    //
    // The loops meet the largest T1 that holds a solution, and there its smallest
    // T2. A T1 without one costs a walk over its T2; to keep that short:
    // - only T2 from `first` to `last` can reach the window at all: T3 = 255 must
    //   lift Q to low, and T3 = 1 must keep it under high;
    // - along those T2 the smallest T3 reaching low only comes down as Q grows, so
    //   it is followed step by step instead of divided out anew.
    // Either way a T1 costs at most about 2 x 255 additions and comparisons.
    const std::int64_t rest = std::int64_t{target} - 5;
    const std::int64_t high = rest - 9;
    const std::int64_t low = rest - 2303;
    for (int t1 = start; t1 >= 1; --t1) {
        const std::int64_t p = 4 + 9 * t1;
        std::int64_t first = 1;
        if (low > 255 * (p + 4)) {
            const std::int64_t smallestQ = (low + 254) / 255; // 255 x Q >= low
            first = (smallestQ - 4 + p - 1) / p;
        }
        if (first > 255)
            break; // beyond every count of this T1, and of every smaller one
        const std::int64_t last = std::min<std::int64_t>(255, (high - 4) / p);
        if (first > last)
            continue; // short of every count of this T1; a smaller one may fit

        std::int64_t t2 = first;
        std::int64_t q = t2 * p + 4;
        std::int64_t t3 = low <= q ? 1 : (low + q - 1) / q; // at most 255 by the choice of `first`
        std::int64_t product = t3 * q;                      // the smallest T3 x Q >= low
        while (product > high) {
            if (++t2 > last)
                break;
            // Q grows by p, and T3 x Q with it; then T3 comes down while one T3
            // fewer still reaches low.
            q += p;
            product += t3 * p;
            while (t3 > 1 && product - q >= low) {
                --t3;
                product -= q;
            }
        }
        if (t2 > last)
            continue;

        const std::int64_t r = rest - product;
        LoopConstants found;
        found.t1 = static_cast<std::uint8_t>(t1);
        found.t2 = static_cast<std::uint8_t>(t2);
        found.t3 = static_cast<std::uint8_t>(t3);
        found.t4 = static_cast<std::uint8_t>(r / 9);
        found.z = static_cast<std::uint8_t>(r % 9);
        return {true, found};
    }
    return {};
}

} // namespace kelvara
