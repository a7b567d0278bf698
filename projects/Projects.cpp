#include "projects/Projects.h"

#include "errors/CheckedRounding.h"
#include "errors/KelvaraError.h"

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

} // namespace

std::string_view passName(Pass pass)
{
    switch (pass) {
    case Pass::Led:
        return "led";
    case Pass::Uhf:
        return "uhf";
    case Pass::Lcd:
        return "lcd";
    }
    return "?";
}

std::optional<ProjectKind> projectAt(int position)
{
    if (position < 0 || position >= kProjectCount)
        return std::nullopt;
    return kProjects[static_cast<std::size_t>(position)].kind;
}

std::string_view predividerTextFor(std::optional<ProjectKind> project)
{
    return project ? projectOf(*project).predividerText : "1";
}

bool isLcdFamily(ProjectKind project)
{
    return projectOf(project).passes.front() == Pass::Lcd;
}

bool isVhfUhf(ProjectKind project)
{
    return projectOf(project).passes.back() == Pass::Uhf;
}

bool isAtv(ProjectKind project)
{
    return projectOf(project).ifDivisor == 100;
}

TimingFormula formulaFor(ProjectKind project, std::int32_t predivider)
{
    const Project& row = projectOf(project);
    TimingFormula formula = row.formula;
    if (row.factorTimesPredivider &&
        __builtin_mul_overflow(predivider, row.formula.cyclesPerMhz, &formula.cyclesPerMhz))
        raiseIntegerOverflow();
    return formula;
}

Extended targetProduct(std::int32_t factor, double xtalMhz, double ratio)
{
    return Extended(factor) * Extended(xtalMhz) * Extended(ratio);
}

TargetCount computeTargetCount(std::int32_t factor, double xtalMhz, double ratio)
{
    const std::int64_t rounded = roundToInt64(targetProduct(factor, xtalMhz, ratio));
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
