#include "errors/CheckedRounding.h"

#include "errors/KelvaraError.h"

namespace kelvara {

std::int64_t roundToInt64(Extended value)
{
    const auto rounded = roundToNearestInt64(value);
    if (!rounded)
        raiseInvalidFloatOp();
    return *rounded;
}

double storeAsDouble(Extended value)
{
    const NarrowedDouble stored = narrowToDouble(value);
    if (stored.overflow)
        raiseFloatOverflow();
    return stored.value;
}

} // namespace kelvara
