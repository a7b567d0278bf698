#include "calc/Projects.h"

#include "calc/Errors.h"
#include "calc/ExtMath.h"

#include <limits>

namespace kelvara {

namespace {

std::uint32_t toUnsigned(std::int32_t value)
{
    if (value < 0)
        raiseRangeCheck();
    return static_cast<std::uint32_t>(value);
}

std::uint32_t add(std::uint32_t x, std::uint32_t y)
{
    std::uint32_t sum = 0;
    if (__builtin_add_overflow(x, y, &sum))
        raiseIntegerOverflow();
    return sum;
}

std::uint32_t mul(std::uint32_t x, std::uint32_t y)
{
    std::uint32_t product = 0;
    if (__builtin_mul_overflow(x, y, &product))
        raiseIntegerOverflow();
    return product;
}

constexpr TimingFormula led(std::int32_t factor, std::int32_t a, std::int32_t b, std::int32_t c)
{
    return {factor, a, b, c, 0, 0, 0, 0};
}

constexpr TimingFormula vhfUhf(std::int32_t uhfFactor)
{
    return {25000, 60, 7, 36, uhfFactor, 120, 7, 36};
}

} // namespace

std::optional<ProjectKind> projectAt(int position)
{
    if (position < 0 || position >= kProjectCount)
        return std::nullopt;
    return static_cast<ProjectKind>(position);
}

std::string_view predividerTextFor(std::optional<ProjectKind> project)
{
    if (!project)
        return "1";
    switch (*project) {
    case ProjectKind::VhfUhf256:
        return "256";
    case ProjectKind::VhfUhf64:
        return "64";
    case ProjectKind::VhfUhf128:
        return "128";
    default:
        return "1";
    }
}

bool isLcdFamily(ProjectKind project)
{
    return project == ProjectKind::AllLcd || project == ProjectKind::LcdN;
}

bool isVhfUhf(ProjectKind project)
{
    return project == ProjectKind::VhfUhf256 || project == ProjectKind::VhfUhf64 ||
           project == ProjectKind::VhfUhf128;
}

bool isAtv(ProjectKind project)
{
    return project == ProjectKind::Atv128 || project == ProjectKind::Atv256;
}

TimingFormula formulaFor(ProjectKind project, std::int32_t predivider)
{
    switch (project) {
    case ProjectKind::AllLed:
        return led(25000, 60, 7, 36);
    case ProjectKind::VhfUhf256:
        return vhfUhf(64000);
    case ProjectKind::VhfUhf64:
        return vhfUhf(16000);
    case ProjectKind::VhfUhf128:
        return vhfUhf(32000);
    case ProjectKind::EightDigitLed:
        return led(250000, 255, 8, 36);
    case ProjectKind::TwoDotLed:
        return led(25000, 60, 7, 42);
    case ProjectKind::Atv128:
        return led(32000, 60, 7, 36);
    case ProjectKind::Atv256:
        return led(64000, 60, 7, 36);
    case ProjectKind::LedN: {
        std::int32_t factor = 0;
        if (__builtin_mul_overflow(predivider, std::int32_t{25000}, &factor))
            raiseIntegerOverflow();
        return led(factor, 60, 7, 36);
    }
    case ProjectKind::AllLcd:
        return {25000, 0, 0, 0, 0, 0, 0, 0};
    case ProjectKind::LcdN:
        return {64000, 0, 0, 0, 0, 0, 0, 0};
    }
    raiseRangeCheck();
}

TargetCount computeTargetCount(std::int32_t factor, double xtalMhz, double ratio)
{
    const long double product = static_cast<long double>(factor) * static_cast<long double>(xtalMhz) *
                                static_cast<long double>(ratio);
    const std::int64_t rounded = roundToInt64(product);
    if (rounded < 0 || rounded > std::numeric_limits<std::uint32_t>::max())
        raiseRangeCheck();
    return static_cast<TargetCount>(rounded);
}

std::uint32_t ledCycleCount(std::int32_t a, std::int32_t b, std::int32_t c, std::uint8_t t1, std::uint8_t t2,
                            std::uint8_t t3, std::uint8_t z)
{
    const std::uint32_t inner = mul(toUnsigned(b), add(toUnsigned(c), 3U * t1));
    const std::uint32_t outer = mul(toUnsigned(a), add(add(inner, 6U), 3U * t2));
    return add(add(add(outer, 12U), 3U * t3), z);
}

std::uint32_t lcdCycleCount(std::uint8_t t1, std::uint8_t t2, std::uint8_t t3, std::uint8_t t4,
                            std::uint8_t z)
{
    // The largest count, all T at 255 and Z at 8, is 149,495,803: nothing overflows.
    return t3 * (t2 * (4U + 9U * t1) + 4U) + 5U + 9U * t4 + z;
}

} // namespace kelvara
