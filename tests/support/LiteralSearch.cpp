#include "tests/support/LiteralSearch.h"

namespace kelvara::test {

SearchResult literalLedSearch(std::int32_t a, std::int32_t b, std::int32_t c, TargetCount target)
{
    unsigned searchStart = 1;
    std::uint32_t coarse = 0;
    do {
        coarse = ledCycleCount(a, b, c, static_cast<std::uint8_t>(searchStart), 255, 255, 0);
        searchStart += 10;
    } while (!(searchStart > 250 || coarse > target));

    const auto ua = static_cast<std::uint32_t>(a);
    const auto ub = static_cast<std::uint32_t>(b);
    const auto uc = static_cast<std::uint32_t>(c);
    for (unsigned t1 = searchStart; t1 >= 1; --t1)
        for (unsigned t2 = 255; t2 >= 1; --t2)
            for (unsigned t3 = 255; t3 >= 1; --t3)
                for (unsigned z = 0; z <= 8; ++z)
                    if (ua * (ub * (uc + 3 * t1) + 6 + 3 * t2) + 12 + 3 * t3 + z == target)
                        return {true,
                                {static_cast<std::uint8_t>(t1), static_cast<std::uint8_t>(t2),
                                 static_cast<std::uint8_t>(t3), 0, static_cast<std::uint8_t>(z)}};
    return {};
}

SearchResult literalLcdSearch(TargetCount target)
{
    unsigned searchStart = 1;
    std::uint32_t coarse = 0;
    do {
        coarse = lcdCycleCount(static_cast<std::uint8_t>(searchStart), 255, 255, 255, 0);
        searchStart += 10;
    } while (!(searchStart > 250 || coarse > target));

    for (unsigned t1 = searchStart; t1 >= 1; --t1)
        for (unsigned t2 = 1; t2 <= 255; ++t2)
            for (unsigned t3 = 1; t3 <= 255; ++t3)
                for (unsigned t4 = 1; t4 <= 255; ++t4)
                    for (unsigned z = 0; z <= 8; ++z)
                        if (t3 * (t2 * (4 + 9 * t1) + 4) + 5 + 9 * t4 + z == target)
                            return {true,
                                    {static_cast<std::uint8_t>(t1), static_cast<std::uint8_t>(t2),
                                     static_cast<std::uint8_t>(t3), static_cast<std::uint8_t>(t4),
                                     static_cast<std::uint8_t>(z)}};
    return {};
}

} // namespace kelvara::test
