#include "tests/support/LiteralSearch.h"

namespace kelvara::test {

namespace {

// The coarse phase as the loops run it: T1 = 1, 11, 21, ... until the count at
// T1 exceeds the target or T1 passes 250.
template <class CountAt> unsigned coarseStart(CountAt countAt, TargetCount target)
{
    unsigned searchStart = 1;
    std::uint32_t coarse = 0;
    do {
        coarse = countAt(static_cast<std::uint8_t>(searchStart));
        searchStart += 10;
    } while (!(searchStart > 250 || coarse > target));
    return searchStart;
}

unsigned lcdCoarseStart(TargetCount target)
{
    return coarseStart([](std::uint8_t t1) { return lcdCycleCount(t1, 255, 255, 255, 0); }, target);
}

SearchResult solution(unsigned t1, unsigned t2, unsigned t3, unsigned t4, unsigned z)
{
    return {true,
            {static_cast<std::uint8_t>(t1), static_cast<std::uint8_t>(t2), static_cast<std::uint8_t>(t3),
             static_cast<std::uint8_t>(t4), static_cast<std::uint8_t>(z)}};
}

} // namespace

SearchResult literalLedSearch(std::int32_t a, std::int32_t b, std::int32_t c, TargetCount target)
{
    const unsigned searchStart =
        coarseStart([&](std::uint8_t t1) { return ledCycleCount(a, b, c, t1, 255, 255, 0); }, target);

    const auto ua = static_cast<std::uint32_t>(a);
    const auto ub = static_cast<std::uint32_t>(b);
    const auto uc = static_cast<std::uint32_t>(c);
    for (unsigned t1 = searchStart; t1 >= 1; --t1)
        for (unsigned t2 = 255; t2 >= 1; --t2)
            for (unsigned t3 = 255; t3 >= 1; --t3)
                for (unsigned z = 0; z <= 8; ++z)
                    if (ua * (ub * (uc + 3 * t1) + 6 + 3 * t2) + 12 + 3 * t3 + z == target)
                        return solution(t1, t2, t3, 0, z);
    return {};
}

SearchResult literalLcdSearch(TargetCount target)
{
    const unsigned searchStart = lcdCoarseStart(target);

    for (unsigned t1 = searchStart; t1 >= 1; --t1)
        for (unsigned t2 = 1; t2 <= 255; ++t2)
            for (unsigned t3 = 1; t3 <= 255; ++t3)
                for (unsigned t4 = 1; t4 <= 255; ++t4)
                    for (unsigned z = 0; z <= 8; ++z)
                        if (t3 * (t2 * (4 + 9 * t1) + 4) + 5 + 9 * t4 + z == target)
                            return solution(t1, t2, t3, t4, z);
    return {};
}

SearchResult walkLcdSearch(TargetCount target)
{
    for (unsigned t1 = lcdCoarseStart(target); t1 >= 1; --t1)
        for (unsigned t2 = 1; t2 <= 255; ++t2)
            for (unsigned t3 = 1; t3 <= 255; ++t3) {
                const std::uint32_t head = t3 * (t2 * (4 + 9 * t1) + 4) + 5;
                if (target < head + 9 || target - head > 2303)
                    continue;
                const std::uint32_t rest = target - head;
                return solution(t1, t2, t3, rest / 9, rest % 9);
            }
    return {};
}

} // namespace kelvara::test
