#include "search/LcdSearch.h"

namespace kelvara {

std::uint8_t lcdSearchStart(TargetCount target)
{
    unsigned t1 = 1;
    std::uint32_t count = 0;
    do {
        count = lcdCycleCount(static_cast<std::uint8_t>(t1), 255, 255, 255, 0);
        t1 += 10;
    } while (t1 <= 250 && count <= target);
    return static_cast<std::uint8_t>(t1);
}

SearchResult searchLcdConstants(TargetCount target)
{
    const std::uint8_t start = lcdSearchStart(target);

    // count = T3 x Q + 5 + 9 x T4 + Z with Q = T2 x (4 + 9 x T1) + 4. For one T1,
    // T2 and T3 the rest r = 9 x T4 + Z must lie in 9..2303, where it names exactly
    // one T4 in 1..255 and Z in 0..8. With T3 running up from 1, the first match is
    // the smallest T3 with T3 x Q >= rest - 2303, if T3 x Q <= rest - 9 still holds.
    const std::int64_t rest = std::int64_t{target} - 5;
    for (int t1 = start; t1 >= 1; --t1) {
        const std::int64_t perT2 = 4 + 9 * t1;
        if (rest > 255 * (255 * perT2 + 4) + 2303)
            break; // beyond every count of this T1, and of every smaller one
        for (int t2 = 1; t2 <= 255; ++t2) {
            const std::int64_t q = t2 * perT2 + 4;
            if (q > rest - 9)
                break; // T3 = 1 already overshoots, and Q only grows with T2
            const std::int64_t low = rest - 2303;
            const std::int64_t t3 = low <= q ? 1 : (low + q - 1) / q;
            if (t3 > 255 || t3 * q > rest - 9)
                continue;
            const std::int64_t r = rest - t3 * q;
            LoopConstants found;
            found.t1 = static_cast<std::uint8_t>(t1);
            found.t2 = static_cast<std::uint8_t>(t2);
            found.t3 = static_cast<std::uint8_t>(t3);
            found.t4 = static_cast<std::uint8_t>(r / 9);
            found.z = static_cast<std::uint8_t>(r % 9);
            return {true, found};
        }
    }
    return {};
}

} // namespace kelvara
