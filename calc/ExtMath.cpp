#include "calc/ExtMath.h"

#include "calc/Errors.h"

#include <cmath>

namespace kelvara {

std::int64_t roundToInt64(long double value)
{
    const long double rounded = std::nearbyintl(value); // the environment rounds half to even
    constexpr long double kTwoTo63 = 9223372036854775808.0L;
    if (!(rounded >= -kTwoTo63 && rounded < kTwoTo63))
        raiseInvalidFloatOp();
    return static_cast<std::int64_t>(rounded);
}

double storeAsDouble(long double value)
{
    const double stored = static_cast<double>(value);
    if (std::isinf(stored) && !std::isinf(value))
        raiseFloatOverflow();
    return stored;
}

long double powerOfTen(int n)
{
    // Up to 10^27 every power is exact in a 64-bit significand, so repeated
    // multiplication loses nothing; past that the library's correctly scaled power.
    if (n <= 27) {
        long double p = 1.0L;
        for (int i = 0; i < n; ++i)
            p *= 10.0L;
        return p;
    }
    return std::pow(10.0L, static_cast<long double>(n));
}

} // namespace kelvara
